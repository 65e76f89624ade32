/*
 * Turns engine and store events into lines on a stream, each headed by the frame number and game
 * time. attach() and attachStore() register lambdas that quote names with field() and hand
 * everything to write(), the one place that touches the stream. The lambdas hold this, so the
 * trace must outlive any event still raised.
 */
#include "app/trace.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/engine.h"
#include "engine/hooks.h"

namespace app {

namespace {
// One event, one line: a line break inside a log line would split it.
std::string oneLine(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '\n')
            out += "\\n";
        else if (c != '\r')
            out += c;
    }
    return out;
}
} // namespace

std::string Trace::field(const std::string& s) {
    // An empty field becomes - so that the fields after it keep their positions. Quotes are added
    // only where needed: a "b" becomes "a \"b\"", and a line break inside them turns into a space.
    if (s.empty()) return "-";
    if (s.find_first_of(" \t\"\\\n") == std::string::npos) return s;
    std::string q = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') q += '\\';
        q += c == '\n' ? ' ' : c;
    }
    return q + "\"";
}

void Trace::write(const std::string& kind, const std::string& text) {
    char head[64];
    // Until attach() has run there is no engine, and lines start with 0 0.000.
    long frame = engine_ ? engine_->frame() : 0;
    double time = engine_ ? engine_->time() : 0;
    std::snprintf(head, sizeof head, "%ld %.3f ", frame, time);
    out_ << head << kind;
    if (!text.empty()) out_ << ' ' << oneLine(text);
    out_ << '\n';
    // Only the first reason is kept; the stream stays failed, so each later line comes here too.
    if (!out_ && lost_.empty()) lost_ = errno ? std::strerror(errno) : "write error";
}

void Trace::attach(eng::Engine& engine) {
    engine_ = &engine;
    engine.log().addListener([this](eng::Log::Level level, const std::string& line) {
        write(level == eng::Log::Level::Error ? "error" : "log", line);
    });
    eng::chainHook(engine.onLoadRequested,
                   [this](const std::string& name) { write("load", field(name)); });
    eng::chainHook(engine.onSceneStarted,
                   [this](const std::string& name) { write("scene", field(name)); });
    eng::chainHook(engine.onMessage, [this](const std::string& sender, const std::string& receiver,
                                            const std::string& name, const eng::MessageArg& arg) {
        write("message", field(sender) + " " + field(receiver) + " " + field(name) + " " +
                             field(arg.describe()));
    });
    eng::chainHook(engine.onTrace,
                   [this](const std::string& kind, const std::string& text) { write(kind, text); });
}

void Trace::attachStore(eng::Store& store) {
    // The capture copies the earlier hook before the assignment replaces it; an empty one is
    // skipped.
    store.onWrite = [this, previous = store.onWrite](const std::string& key, int value) {
        if (previous) previous(key, value);
        write("store", field(key) + " " + std::to_string(value));
    };
}

} // namespace app
