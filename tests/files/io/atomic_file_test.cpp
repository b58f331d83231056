#include "files/io/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <fstream>
#include <sstream>

#include "files/io/file_error.h"
#include "tests/fixtures/test_support.h"

namespace {

std::string Contents(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> Names(const host_test::ScratchFolder& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

void WriteText(host::AtomicFile& file, const std::string& text) {
    file.Write([&](const std::string& path) { std::ofstream(path) << text; });
}

struct stat Stat(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
    return info;
}

TEST(AtomicFile, CommitReplacesTheTargetAndLeavesNothingElse) {
    host_test::ScratchFolder folder;
    const std::string target = folder.File("result.tif");
    std::ofstream(target) << "old";
    {
        host::AtomicFile file(target);
        file.Write([&](const std::string& path) {
            EXPECT_EQ(std::filesystem::path(path).parent_path(), folder.path());
            std::ofstream(path) << "new";
        });
        EXPECT_EQ(Contents(target), "old");
        file.Commit();
    }
    EXPECT_EQ(Contents(target), "new");
    EXPECT_EQ(Names(folder), std::vector<std::string>{"result.tif"});
}

TEST(AtomicFile, WithoutCommitTheTargetKeepsItsContents) {
    host_test::ScratchFolder folder;
    const std::string target = folder.File("result.tif");
    std::ofstream(target) << "old";
    {
        host::AtomicFile file(target);
        WriteText(file, "half written");
    }
    EXPECT_EQ(Contents(target), "old");
    EXPECT_EQ(Names(folder), std::vector<std::string>{"result.tif"});
}

TEST(AtomicFile, WithoutCommitNoTargetAppears) {
    host_test::ScratchFolder folder;
    { host::AtomicFile file(folder.File("result.png")); }
    EXPECT_TRUE(Names(folder).empty());
}

// Nothing may sit in the user's folder while the result is still being computed.
TEST(AtomicFile, NoTemporaryFileUntilTheDataIsWritten) {
    host_test::ScratchFolder folder;
    host::AtomicFile file(folder.File("result.png"));
    EXPECT_TRUE(Names(folder).empty());
    EXPECT_TRUE(file.temporaryPath().empty());
}

TEST(AtomicFile, CommittedNewFileGetsTheUsualMode) {
    host_test::ScratchFolder folder;
    const std::string target = folder.File("result.png");
    {
        host::AtomicFile file(target);
        WriteText(file, "new");
        file.Commit();
    }
    const mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(Stat(target).st_mode & 0777, 0666 & ~mask);
}

TEST(AtomicFile, AReplacedFileKeepsItsMode) {
    for (mode_t mode : {0600, 0640, 0444, 0755, 0604}) {
        host_test::ScratchFolder folder;
        const std::string target = folder.File("result.tif");
        std::ofstream(target) << "old";
        host::AtomicFile file(target);
        // Made read-only after the up-front check, which refuses a file the user may not write.
        ASSERT_EQ(chmod(target.c_str(), mode), 0);
        WriteText(file, "new");
        file.Commit();
        EXPECT_EQ(Contents(target), "new");
        EXPECT_EQ(Stat(target).st_mode & 07777, mode) << std::oct << mode;
    }
}

TEST(AtomicFile, AReplacedFileKeepsItsOwner) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "only the superuser may give a file to someone else";
    }
    host_test::ScratchFolder folder;
    const std::string target = folder.File("result.tif");
    std::ofstream(target) << "old";
    ASSERT_EQ(chown(target.c_str(), 12345, 23456), 0);
    host::AtomicFile file(target);
    WriteText(file, "new");
    file.Commit();
    EXPECT_EQ(Stat(target).st_uid, uid_t(12345));
    EXPECT_EQ(Stat(target).st_gid, gid_t(23456));
}

// A link, relative or absolute, stays a link; the file it points at gets the result, also when
// it does not exist yet.
TEST(AtomicFile, WritesThroughASymbolicLink) {
    struct LinkCase {
        const char* name;
        bool absolute;
        bool targetExists;
    };
    for (const LinkCase& c : {LinkCase{"relative", false, true}, LinkCase{"absolute", true, true},
                              LinkCase{"dangling", false, false}}) {
        host_test::ScratchFolder folder;
        std::filesystem::create_directory(folder.path() / "real");
        const std::string real = folder.File("real/image.tif");
        if (c.targetExists) {
            std::ofstream(real) << "old";
        }
        const std::string link = folder.File("link.tif");
        std::filesystem::create_symlink(c.absolute ? real : "real/image.tif", link);
        {
            host::AtomicFile file(link);
            EXPECT_EQ(file.resolvedPath(), real) << c.name;
            WriteText(file, "new");
            file.Commit();
        }
        EXPECT_TRUE(std::filesystem::is_symlink(link)) << c.name;
        EXPECT_EQ(Contents(real), "new") << c.name;
        EXPECT_EQ(Names(folder), (std::vector<std::string>{"link.tif", "real"})) << c.name;
    }
}

TEST(AtomicFile, ALinkLoopIsReported) {
    host_test::ScratchFolder folder;
    std::filesystem::create_symlink("b.tif", folder.File("a.tif"));
    std::filesystem::create_symlink("a.tif", folder.File("b.tif"));
    EXPECT_THROW(host::AtomicFile(folder.File("a.tif")), host::FileError);
}

// As with every writer that replaces files by renaming: another name of the old file keeps the
// old contents.
TEST(AtomicFile, AHardLinkKeepsTheOldContents) {
    host_test::ScratchFolder folder;
    const std::string target = folder.File("result.tif");
    std::ofstream(target) << "old";
    ASSERT_EQ(link(target.c_str(), folder.File("other.tif").c_str()), 0);
    host::AtomicFile file(target);
    WriteText(file, "new");
    file.Commit();
    EXPECT_EQ(Contents(target), "new");
    EXPECT_EQ(Contents(folder.File("other.tif")), "old");
}

// Names up to the file system's limit are accepted: the temporary name is shortened to fit.
TEST(AtomicFile, TheLongestNamesAreWritten) {
    for (std::size_t length : {5u, 200u, 247u, 248u, 250u, 255u}) {
        host_test::ScratchFolder folder;
        const std::string name = std::string(length - 4, 'n') + ".tif";
        const std::string target = folder.File(name);
        host::AtomicFile file(target);
        file.Write([&](const std::string& path) {
            EXPECT_LE(std::filesystem::path(path).filename().string().size(), std::size_t(NAME_MAX))
                << length;
            std::ofstream(path) << "new";
        });
        file.Commit();
        EXPECT_EQ(Contents(target), "new") << length;
        EXPECT_EQ(Names(folder), std::vector<std::string>{name}) << length;
    }
}

TEST(AtomicFile, TemporaryNamesStayWithinTheLimit) {
    EXPECT_EQ(host::TemporaryNamePrefix("out.tif", 255), ".out.tif.");
    EXPECT_EQ(host::TemporaryNamePrefix(std::string(250, 'a'), 255),
              "." + std::string(247, 'a') + ".");
    EXPECT_EQ(host::TemporaryNamePrefix("out.tif", 13), ".out.t.");
}

// The user knows the file by the name given: an error of the writer names it, not the hidden
// temporary file, and the temporary file goes.
TEST(AtomicFile, WriteErrorsNameTheTarget) {
    host_test::ScratchFolder folder;
    const std::string target = folder.File("result.tif");
    host::AtomicFile file(target);
    std::string temporary;
    try {
        file.Write([&](const std::string& path) {
            temporary = path;
            throw host::FileError("'" + path + "': disk full (" +
                                  std::filesystem::path(path).filename().string() + ")");
        });
        FAIL() << "no error";
    } catch (const host::FileError& error) {
        EXPECT_EQ(std::string(error.what()), "'" + target + "': disk full (result.tif)");
    }
    EXPECT_FALSE(std::filesystem::exists(temporary));
}

// What a handler of SIGINT, SIGTERM or SIGHUP calls: the uncommitted temporary file goes, a
// committed result stays.
TEST(AtomicFile, PendingFilesAreRemovedOnRequest) {
    host_test::ScratchFolder folder;
    host::AtomicFile committed(folder.File("kept.tif"));
    WriteText(committed, "kept");
    committed.Commit();
    host::AtomicFile pending(folder.File("result.tif"));
    WriteText(pending, "half");
    ASSERT_EQ(Names(folder).size(), 2u);
    host::RemovePendingFiles();
    EXPECT_EQ(Names(folder), std::vector<std::string>{"kept.tif"});
}

// The result is not in place until the rename is done: a rename that fails (here a folder took
// the name after the up-front check) leaves the old name as it was and no temporary file.
TEST(AtomicFile, AFailedRenameLeavesNoTemporaryFile) {
    host_test::ScratchFolder folder;
    const std::string target = folder.File("result.tif");
    {
        host::AtomicFile file(target);
        WriteText(file, "new");
        std::filesystem::create_directory(target);
        EXPECT_THROW(file.Commit(), host::FileError);
    }
    EXPECT_TRUE(std::filesystem::is_directory(target));
    EXPECT_EQ(Names(folder), std::vector<std::string>{"result.tif"});
}

TEST(AtomicFile, AMissingFolderIsReported) {
    EXPECT_THROW(host::AtomicFile("/nonexistent/folder/result.tif"), host::FileError);
}

}  // namespace
