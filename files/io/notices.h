// What a save leaves behind without failing (a tag the output's form cannot hold), told to the
// user rather than dropped in silence: one line each, about the file being written, which the
// caller names (the writer works on a temporary file the user does not know).
#pragma once

#include <functional>
#include <string>

namespace host {

using NoticeSink = std::function<void(const std::string& line)>;

// Tells `line` to the sink in place; with none, writes it to standard error.
void Notice(const std::string& line);

// Sends notices to `sink` while it lives, then again where they went before.
class NoticeScope {
  public:
    explicit NoticeScope(NoticeSink sink);
    ~NoticeScope();
    NoticeScope(const NoticeScope&) = delete;
    NoticeScope& operator=(const NoticeScope&) = delete;

  private:
    NoticeSink previous_;
};

}  // namespace host
