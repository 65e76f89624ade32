#pragma once
// Automation scripts: plain text, one command a line, parsed into typed commands so the
// runner never looks at strings again.
//
// Words are separated by spaces or tabs. A word that begins with `#` (outside quotes) starts a
// comment; `#` inside a word (`Door/#2`, `@Wash#1`) or inside quotes is not a comment.
// Double quotes group a word that has spaces; `\"` and `\\` are the only escapes.
//
// Object names: quotes only group spaces. A quoted name is read exactly like a bare one, so
// `"Tool Box/Sponge"` is the two-segment path "Tool Box" then "Sponge", and `"@Start Game"` is
// a button reference. A name can therefore never contain `/`.
// In a TARGET, a bare word with a comma is a point `x,y`; a quoted word is always a NAME.

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace app::script {

inline constexpr double kDefaultDragSeconds = 0.5;
inline constexpr double kDefaultTurnSecondsPerTurn = 1.0;
inline constexpr double kHoldMoveSeconds = 0.25;
inline constexpr double kDefaultTolerance = 0.02;

struct PathSegment {
    std::string name;                      // set when childIndex is empty
    std::optional<std::size_t> childIndex; // `#i`: 0-based, in the scene's child order
    bool operator==(const PathSegment&) const = default;
};

struct ObjectRef {
    enum class Kind { Path, Button };
    Kind kind = Kind::Path;
    std::vector<PathSegment> path; // Path: never empty, first segment is always a name
    std::string message;           // Button: `@MESSAGE`
    std::optional<int> number;     // Button: `@MESSAGE#N`
    std::string text;              // as written, without quotes: for the runner's messages
    bool operator==(const ObjectRef&) const = default;
};

struct Point {
    double x = 0;
    double y = 0;
    bool operator==(const Point&) const = default;
};

struct Target {
    enum class Kind { Object, Point };
    Kind kind = Kind::Point;
    ObjectRef object; // Object: counts whether active or not
    Point point;      // Point: world units
    bool operator==(const Target&) const = default;
};

enum class Direction { Clockwise, Anticlockwise };

enum class CommandKind {
    Wait,           // seconds
    UntilScene,     // scene, within
    UntilActive,    // object, within
    UntilInactive,  // object, within
    UntilEnabled,   // object, within
    UntilLog,       // text, within
    Tap,            // object
    Drag,           // object, target, seconds (default kDefaultDragSeconds)
    Hold,           // object, target, seconds (kept still; the move takes kHoldMoveSeconds)
    Rub,            // object, target, seconds
    Turn,           // object, direction, turns, seconds (default turns * 1 s)
    Press,          // object: the finger goes down and stays down
    Move,           // target, seconds (default kDefaultDragSeconds): the held finger moves
    Release,        // -: the held finger lifts
    KeyBack,        // -
    AxisHorizontal, // value in [-1, 1], seconds
    ExpectScene,    // scene
    ExpectActive,   // object
    ExpectInactive, // object
    ExpectEnabled,  // object
    ExpectDisabled, // object
    ExpectLog,      // text
    ExpectNoLog,    // text
    ExpectStore,    // key, integer
    ExpectGame,     // key (the game field), integer
    ExpectNoErrors, // -
    ExpectAlpha,    // object, value in [0, 1], tolerance
    ExpectPosition, // object, point, tolerance
    ExpectScale,    // object, value (its local x and y scale), tolerance
    ExpectRotation, // object, value (degrees about z, local), tolerance
    ExpectColor,    // object, rgb (each in [0, 1]), tolerance
    SetGame,        // key (the game field), integer
    Snapshot,       // file
    // `include FILE` is no command: parsing puts the commands of that file in its place.
};

// One flat struct: each kind reads only the fields listed beside it in CommandKind.
struct Command {
    CommandKind kind = CommandKind::Wait;
    int line = 0;       // 1-based
    std::string source; // the line as written, trimmed
    std::string from;   // the file the line is in, when it came from an included file

    ObjectRef object;
    Target target;
    std::string scene;
    std::string text; // log text, unescaped
    std::string key;  // store key or game field
    std::string file; // snapshot file, ends in .png
    Direction direction = Direction::Clockwise;
    double seconds = 0;
    std::optional<double> within; // empty: the runner's default
    double turns = 0;             // > 0
    double value = 0;             // axis value or alpha
    std::int64_t integer = 0;
    Point point;
    std::array<double, 3> rgb{}; // colour: red, green, blue
    double tolerance = kDefaultTolerance;

    bool operator==(const Command&) const = default;
};

// what() reads "FILE:LINE: message"; line is 0 when the file itself could not be read.
class ParseError : public std::runtime_error {
  public:
    ParseError(std::string file, int line, const std::string& message);
    int line() const { return line_; }
    const std::string& file() const { return file_; }
    const std::string& message() const { return message_; }

  private:
    std::string file_;
    int line_;
    std::string message_;
};

// `include FILE` lines name another script beside this one (a plain name, no folders): its
// commands take the line's place, so that a long script can play the stages' own scripts.
// Included files are read relative to `fileName`'s folder, at most 8 deep.
std::vector<Command> parse(std::string_view text, std::string_view fileName);
// Scripts are a few kilobytes; a file past this is no script.
constexpr std::size_t kMaxScriptBytes = 1 << 20;
std::vector<Command> parseFile(const std::filesystem::path& path);

} // namespace app::script
