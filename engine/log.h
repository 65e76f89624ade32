#pragma once
// The engine log: plain lines and error lines, delivered to listeners (trace, console, tests).
#include <functional>
#include <string>
#include <vector>

namespace eng {

class Log {
  public:
    enum class Level { Info, Error };
    using Listener = std::function<void(Level, const std::string&)>;

    void info(const std::string& line) { emit(Level::Info, line); }
    void error(const std::string& line) { emit(Level::Error, line); }
    int addListener(Listener l);
    void removeListener(int id);
    long errorCount() const { return errors_; }

  private:
    void emit(Level level, const std::string& line);
    std::vector<std::pair<int, Listener>> listeners_;
    int nextId_ = 1;
    long errors_ = 0;
};

} // namespace eng
