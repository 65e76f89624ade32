/*
 * Passes a log line to the listeners in the order they were added; errors are counted first, so a
 * listener already sees the new count.
 */
#include "engine/log.h"

#include <algorithm>

namespace eng {

int Log::addListener(Listener l) {
    listeners_.emplace_back(nextId_, std::move(l));
    return nextId_++;
}

void Log::removeListener(int id) {
    std::erase_if(listeners_, [id](auto& p) { return p.first == id; });
}

void Log::emit(Level level, const std::string& line) {
    if (level == Level::Error) ++errors_;
    for (size_t i = 0; i < listeners_.size(); ++i)
        listeners_[i].second(level, line);
}

} // namespace eng
