#pragma once
// The event trace: one line per event, "FRAME TIME KIND ...", so that two runs with the same
// seed and script can be compared byte for byte.
#include <ostream>
#include <string>

namespace eng {
class Engine;
class Store;
} // namespace eng

namespace app {

class Trace {
  public:
    explicit Trace(std::ostream& out) : out_(out) {}
    // Chains onto the engine's hooks (log, load, scene, message, trace); keeps earlier ones.
    void attach(eng::Engine& engine);
    // The store is set up after the engine, so it is hooked separately.
    void attachStore(eng::Store& store);
    void write(const std::string& kind, const std::string& text);
    // The system's reason for the first line that did not reach the file; "" while all did.
    const std::string& lost() const { return lost_; }

    // A field that may hold spaces, quoted so that the line still splits into fields.
    static std::string field(const std::string& s);

  private:
    std::ostream& out_;
    eng::Engine* engine_ = nullptr;
    std::string lost_;
};

} // namespace app
