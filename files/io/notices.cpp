/*
 * One process-wide sink receives every notice. A NoticeScope swaps in its sink and restores the
 * previous one, so scopes must end in reverse order of creation.
 */
#include "files/io/notices.h"

#include <iostream>
#include <utility>

namespace host {
namespace {

NoticeSink& CurrentSink() {
    static NoticeSink sink;
    return sink;
}

}  // namespace

void Notice(const std::string& line) {
    // An empty std::function tests false, which sends the line to standard error.
    if (const NoticeSink& sink = CurrentSink()) {
        sink(line);
    } else {
        std::cerr << line << '\n';
    }
}

NoticeScope::NoticeScope(NoticeSink sink)
    : previous_(std::exchange(CurrentSink(), std::move(sink))) {}

NoticeScope::~NoticeScope() {
    CurrentSink() = std::move(previous_);
}

}  // namespace host
