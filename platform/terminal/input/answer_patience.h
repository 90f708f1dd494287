// How long the terminal PC waits for the terminal's answers to its questions
// (cursor position reports). A question is waited for this long after it was
// asked: a slow link's round trip, and more. One that has gone unanswered so
// long is given up: the terminal then counts as not answering, and is asked
// nothing more until an answer comes. A question given up stays owed, so that
// its answer, should it come after all, is still taken as an answer.
#pragma once

#include <chrono>
#include <deque>
#include <optional>

namespace platform::terminal {

using AnswerClock = std::chrono::steady_clock;

constexpr std::chrono::milliseconds kAnswerPatience{3000};

// Until when the questions `owed` (the times they were asked, the oldest
// first) are waited for at `now`: to the patience of the newest; none when
// nothing is owed or the newest is given up too.
inline std::optional<AnswerClock::time_point>
AnswersAwaitedUntil(const std::deque<AnswerClock::time_point>& owed, AnswerClock::time_point now) {
    if (owed.empty() || owed.back() + kAnswerPatience <= now)
        return std::nullopt;
    return owed.back() + kAnswerPatience;
}

// Whether a question owed has gone unanswered past its patience at `now`.
inline bool AnswerGivenUp(const std::deque<AnswerClock::time_point>& owed,
                          AnswerClock::time_point now) {
    return !owed.empty() && owed.front() + kAnswerPatience <= now;
}

} // namespace platform::terminal
