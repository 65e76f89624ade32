/*
 * Turns script text into a flat list of typed commands, or throws a ParseError that carries the
 * file and line. Control runs from parseFile through parse to parseInto, which walks the lines,
 * calls itself for an include and hands other lines with words to parseLine. There a LineParser
 * cuts the line into tokens at once and then gives them out left to right: the first word picks
 * the command, and the code for it reads the rest in usage order. The usage text is set as soon as
 * the command's form is known, so later failures can quote it. Each form ends with end(), which
 * makes leftover words an error.
 */
#include "app/script.h"

#include "engine/file_io.h"

#include <filesystem>

#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>

namespace app::script {

// The base class is initialised before the members, so `file` is still whole when the what() text
// is built and is moved from only afterwards.
ParseError::ParseError(std::string file, int line, const std::string& message)
    : std::runtime_error(file + ":" + std::to_string(line) + ": " + message),
      file_(std::move(file)), line_(line), message_(message) {}

namespace {

// The quoted flag must survive tokenizing because it changes meaning: a quoted word is never a
// keyword, and in a target it is never a point. Empty text can come only from a pair of quotes
// with nothing between them, since a bare token has at least one character.
struct Token {
    std::string text; // unescaped, without quotes
    bool quoted = false;
};

std::string quote(std::string_view s) {
    return "'" + std::string(s) + "'";
}

// Newline is absent because parseInto has already split the text at it. Carriage return is
// present, so a file with CRLF line ends parses like one with LF.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// The result is a view into the same characters, not a copy. A line of nothing but spaces becomes
// empty, which hasWords then takes as blank.
std::string_view trim(std::string_view s) {
    while (!s.empty() && isSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

// The whole text must be the number: for `1.5x` from_chars stops at the x, `end` falls short and
// the result is empty. A leading `+` or space is refused too. from_chars accepts `inf` and `nan`,
// so the isfinite test is what keeps them out of the commands.
std::optional<double> toDouble(std::string_view s) {
    double v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// A value too large for Int sets `ec` and is refused, not wrapped. For an unsigned Int from_chars
// takes no minus sign, so `-1` fails as a child index but passes as a button number.
template <typename Int> std::optional<Int> toInt(std::string_view s) {
    Int v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

// Letters are ASCII only and a digit cannot come first: `stage_2` passes, `2stage` does not.
bool isIdentifier(std::string_view s) {
    auto alpha = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    };
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (s.empty() || !alpha(s[0])) return false;
    for (char c : s)
        if (!alpha(c) && !digit(c)) return false;
    return true;
}

// Parses one line; every failure goes through fail() so it carries the file, line and usage.
class LineParser {
  public:
    // Tokenizing here means that a bad quote or escape fails before the command is known, so such
    // a message has no usage part. The source text is not kept; the tokens hold their own copies.
    LineParser(std::string_view file, int line, std::string_view source)
        : file_(file), line_(line) {
        tokenize(source);
    }

    // Until setUsage has been called the message stands alone. Since this never returns, callers
    // may use an optional's value right after the check that calls it.
    [[noreturn]] void fail(const std::string& message) const {
        std::string full = message;
        if (!usage_.empty()) full += "; usage: " + usage_;
        throw ParseError(std::string(file_), line_, full);
    }

    void setUsage(std::string usage) { usage_ = std::move(usage); }
    bool atEnd() const { return pos_ == tokens_.size(); }

    // `what` serves only the message for a line that ends too soon. The reference stays valid for
    // the parser's life, because tokens_ does not change after the constructor.
    const Token& next(std::string_view what) {
        if (atEnd()) fail("missing " + std::string(what));
        return tokens_[pos_++];
    }

    // A command word or keyword: bare, never quoted.
    std::string word(std::string_view what) {
        const Token& t = next(what);
        // A quoted token gets its quotes back, so it equals no command word and the error shows it
        // as it was typed. For the same reason a quoted game field fails the isIdentifier test.
        return t.quoted ? "\"" + t.text + "\"" : t.text;
    }

    void keyword(std::string_view kw) {
        const Token& t = next(quote(kw));
        if (t.quoted || t.text != kw) fail("expected " + quote(kw) + ", got " + quote(t.text));
    }

    // The token is consumed only on a match. Otherwise it stays in place, and the end() that
    // follows reports it as unexpected.
    bool optionalKeyword(std::string_view kw) {
        if (atEnd() || tokens_[pos_].quoted || tokens_[pos_].text != kw) return false;
        ++pos_;
        return true;
    }

    // A caller with an optional clause passes its wording here, so that a misspelt `within` or
    // `over` gets a message naming the right word.
    void end(std::string_view expected = "end of line") {
        if (!atEnd())
            fail("unexpected " + quote(tokens_[pos_].text) + "; expected " + std::string(expected));
    }

    // A number that must also pass inRange, which the message's expected text describes.
    template <typename InRange>
    double number(std::string_view what, std::string_view expected, InRange inRange) {
        // The quoted flag is not looked at, so `"0.5"` in quotes is read as the number 0.5.
        const Token& t = next(what);
        auto v = toDouble(t.text);
        if (!v)
            fail("bad number " + quote(t.text) + " for " + std::string(what) + "; expected " +
                 std::string(expected));
        if (!inRange(*v))
            fail(quote(t.text) + " is out of range for " + std::string(what) + "; expected " +
                 std::string(expected));
        return *v;
    }

    double seconds() {
        return number("S (seconds)", "a number of seconds, 0 or more",
                      [](double v) { return v >= 0; });
    }

    // Reading stops at a decimal point, so `3.0` is refused as well as `3.5`. So is a value
    // outside 64 bits, such as 9223372036854775808, one past the largest.
    std::int64_t integer(std::string_view what) {
        const Token& t = next(what);
        auto v = toInt<std::int64_t>(t.text);
        if (!v)
            fail("bad number " + quote(t.text) + " for " + std::string(what) +
                 "; expected a whole number");
        return *v;
    }

    // A scene name, store key or file name: any bare or quoted word.
    std::string plain(std::string_view what) {
        const Token& t = next(what);
        if (t.text.empty()) fail("empty " + std::string(what));
        return t.text;
    }

    // The empty text is part of every string, so it could not tell one log line from another; it
    // is refused here.
    std::string quotedText() {
        const Token& t = next("\"TEXT\"");
        if (!t.quoted) fail("expected a quoted \"TEXT\", got " + quote(t.text));
        if (t.text.empty()) fail("empty \"TEXT\"; expected some text to look for");
        return t.text;
    }

    ObjectRef object(std::string_view what = "NAME (object)") { return toObject(next(what)); }

    Target target() {
        const Token& t = next("TARGET (object or x,y)");
        Target result;
        // The comma decides before any number is read, so a bare `Box,1` fails as a bad point
        // instead of being taken as a name. An object with a comma in its name must be quoted
        // here, though not where object() reads it.
        if (!t.quoted && t.text.find(',') != std::string::npos) {
            result.kind = Target::Kind::Point;
            result.point = toPoint(t);
        } else {
            result.kind = Target::Kind::Object;
            result.object = toObject(t);
        }
        return result;
    }

    Point point() { return toPoint(next("x,y (position)")); }

  private:
    void tokenize(std::string_view s) {
        std::size_t i = 0;
        while (true) {
            while (i < s.size() && isSpace(s[i]))
                ++i;
            // `#` is tested only where a token would begin. `tap Door # open it` therefore gives
            // two tokens and stops.
            if (i == s.size() || s[i] == '#') return;
            Token t;
            if (s[i] == '"') {
                t.quoted = true;
                // The loop starts just past the opening quote and breaks with `i` on the closing
                // one, which the step after the loop skips.
                for (++i;; ++i) {
                    if (i == s.size()) fail("unterminated quoted string; expected a closing \"");
                    if (s[i] == '"') break;
                    if (s[i] == '\\') {
                        // The length test must come first, as it keeps the look at the next
                        // character inside the line when a backslash is the last one.
                        if (i + 1 == s.size() || (s[i + 1] != '"' && s[i + 1] != '\\'))
                            fail("bad escape in quoted string; expected \\\" or \\\\");
                        // Skipping the backslash lets the line below append the escaped character
                        // itself, so it is never tested as a closing quote: `"a\"b"` gives a"b.
                        ++i;
                    }
                    t.text += s[i];
                }
                ++i;
                // Without this test `"Tool Box"/Sponge` would split silently into two tokens. The
                // quotes have to go around the whole path.
                if (i < s.size() && !isSpace(s[i]))
                    fail("unexpected " + quote(s.substr(i, 1)) +
                         " right after a closing quote; expected a space");
            } else {
                std::size_t start = i;
                while (i < s.size() && !isSpace(s[i]))
                    ++i;
                t.text = std::string(s.substr(start, i - start));
                // This catches a quote that opens in the middle of a word, as in `Tool/"Big
                // Sponge"`, which would otherwise be cut at the space.
                if (t.text.find('"') != std::string::npos)
                    fail("unexpected quote inside " + quote(t.text) +
                         "; expected the whole word in quotes");
            }
            tokens_.push_back(std::move(t));
        }
    }

    // Builds either a button reference or a path from one token. The quoted flag plays no part, so
    // quotes do not turn off `@`, `/` or `#`.
    ObjectRef toObject(const Token& t) const {
        const std::string& s = t.text;
        ObjectRef ref;
        ref.text = s;
        if (s.empty()) fail("empty object name");
        if (s[0] == '@') {
            ref.kind = ObjectRef::Kind::Button;
            std::string_view rest = std::string_view(s).substr(1);
            std::size_t hash = rest.find('#');
            // With no `#`, `hash` is npos and the whole rest is the message. For `@Wash#1` the
            // rest is `Wash#1`, `hash` is 4, the message is `Wash` and the number 1. `@Wash#`
            // fails, because an empty number does not parse.
            ref.message = std::string(rest.substr(0, hash));
            bool ok = !ref.message.empty() && ref.message.find('/') == std::string::npos;
            if (ok && hash != std::string_view::npos) {
                ref.number = toInt<int>(rest.substr(hash + 1));
                ok = ref.number.has_value();
            }
            if (!ok)
                fail("bad button reference " + quote(s) +
                     "; expected @MESSAGE or @MESSAGE#N with a whole number N");
            return ref;
        }
        ref.kind = ObjectRef::Kind::Path;
        std::size_t start = 0;
        while (true) {
            std::size_t slash = s.find('/', start);
            // On the last segment `slash` is npos, and substr cuts the huge count down to what is
            // left. `Door/#2` gives `Door` with slash 4, then from start 5 the segment `#2`, which
            // becomes child index 2.
            std::string_view seg = std::string_view(s).substr(start, slash - start);
            // One test covers a slash at the front, a slash at the end and two in a row, since
            // each leaves an empty segment.
            if (seg.empty()) fail("empty segment in path " + quote(s) + "; expected Parent/Child");
            PathSegment segment;
            if (seg[0] == '#') {
                // This keeps the rule that a path's first segment is a name: an index needs a
                // parent to count in.
                if (ref.path.empty())
                    fail("path " + quote(s) +
                         " starts with a child index; expected an object name first");
                segment.childIndex = toInt<std::size_t>(seg.substr(1));
                if (!segment.childIndex)
                    fail("bad child index " + quote(seg) + " in " + quote(s) +
                         "; expected # and a whole number, 0 or more");
            } else {
                segment.name = std::string(seg);
            }
            ref.path.push_back(std::move(segment));
            if (slash == std::string::npos) break;
            start = slash + 1;
        }
        return ref;
    }

    // The split is at the first comma, so in `1,2,3` the second part is `2,3`, which is no number,
    // and the point is refused. Without a comma both parts stay empty and end in the same message.
    Point toPoint(const Token& t) const {
        std::string_view s = t.text;
        std::size_t comma = s.find(',');
        std::optional<double> x, y;
        if (comma != std::string_view::npos) {
            x = toDouble(s.substr(0, comma));
            y = toDouble(s.substr(comma + 1));
        }
        if (!x || !y)
            fail("bad point " + quote(s) + "; expected x,y in world units, e.g. -1.5,0.25");
        return {*x, *y};
    }

    // A view, not a copy: the caller's file name must outlive the parser.
    std::string_view file_;
    int line_;
    std::string usage_;
    std::vector<Token> tokens_;
    // Index of the next unread token, from 0 to tokens_.size(). It only moves forward, so nothing
    // is read twice.
    std::size_t pos_ = 0;
};

// Called with `until` already consumed. The condition's operand is read before `within` is looked
// for, so a scene called `within` can be named: `until scene within within 5` waits up to 5
// seconds for it.
void parseUntil(LineParser& p, Command& c) {
    std::string what = p.word("condition after 'until'");
    if (what == "scene") {
        p.setUsage("until scene NAME [within S]");
        c.kind = CommandKind::UntilScene;
        c.scene = p.plain("scene NAME");
    } else if (what == "active" || what == "inactive" || what == "enabled") {
        p.setUsage("until " + what + " NAME [within S]");
        // The last arm needs no test of its own, because the branch lets in just these three
        // words. A new word added to the condition needs an arm here too, or it would become
        // UntilEnabled.
        c.kind = what == "active"     ? CommandKind::UntilActive
                 : what == "inactive" ? CommandKind::UntilInactive
                                      : CommandKind::UntilEnabled;
        c.object = p.object();
    } else if (what == "log") {
        p.setUsage("until log \"TEXT\" [within S]");
        c.kind = CommandKind::UntilLog;
        c.text = p.quotedText();
    } else {
        p.fail("unknown condition " + quote(what) +
               " after 'until'; expected scene, active, inactive, enabled or log");
    }
    if (p.optionalKeyword("within")) c.within = p.seconds();
    p.end("'within S' or end of line");
}

// Called with `expect` already consumed. The branches read their operands, while the tolerance and
// the end of the line are handled once at the bottom for all of them.
void parseExpect(LineParser& p, Command& c) {
    std::string what = p.word("check after 'expect'");
    // What the closing message says could still follow; the checks that take a tolerance replace
    // it.
    std::string optional = "end of line";
    if (what == "scene") {
        p.setUsage("expect scene NAME");
        c.kind = CommandKind::ExpectScene;
        c.scene = p.plain("scene NAME");
    } else if (what == "active" || what == "inactive" || what == "enabled" || what == "disabled") {
        p.setUsage("expect " + what + " NAME");
        c.kind = what == "active"     ? CommandKind::ExpectActive
                 : what == "inactive" ? CommandKind::ExpectInactive
                 : what == "enabled"  ? CommandKind::ExpectEnabled
                                      : CommandKind::ExpectDisabled;
        c.object = p.object();
    } else if (what == "log" || what == "nolog") {
        p.setUsage("expect " + what + " \"TEXT\"");
        c.kind = what == "log" ? CommandKind::ExpectLog : CommandKind::ExpectNoLog;
        c.text = p.quotedText();
    } else if (what == "store") {
        p.setUsage("expect store KEY VALUE");
        c.kind = CommandKind::ExpectStore;
        c.key = p.plain("store KEY");
        c.integer = p.integer("VALUE");
    } else if (what == "game") {
        p.setUsage("expect game FIELD VALUE");
        c.kind = CommandKind::ExpectGame;
        c.key = p.word("game FIELD");
        // Only the shape of the name is tested here. Whether the game has such a field is for
        // ScriptRunner::check to find out.
        if (!isIdentifier(c.key))
            p.fail("bad game field " + quote(c.key) + "; expected an identifier");
        c.integer = p.integer("VALUE");
    } else if (what == "noerrors") {
        p.setUsage("expect noerrors");
        c.kind = CommandKind::ExpectNoErrors;
    } else if (what == "alpha") {
        p.setUsage("expect alpha NAME VALUE [tolerance T]");
        c.kind = CommandKind::ExpectAlpha;
        c.object = p.object();
        c.value = p.number("alpha VALUE", "a number from 0 to 1",
                           [](double v) { return v >= 0 && v <= 1; });
        optional = "'tolerance T' or end of line";
    } else if (what == "color") {
        p.setUsage("expect color NAME R,G,B [tolerance T]");
        c.kind = CommandKind::ExpectColor;
        c.object = p.object();
        std::string rgb = p.word("colour R,G,B");
        std::size_t at = 0;
        for (int i = 0; i < 3; ++i) {
            // The last part runs to the end of the word, the others to the next comma. For
            // `1,0.5,0` the parts start at 0, 2 and 6. With too few commas find gives npos, `v`
            // stays empty and the colour is refused.
            std::size_t comma = i < 2 ? rgb.find(',', at) : rgb.size();
            std::optional<double> v;
            if (comma != std::string::npos)
                v = toDouble(std::string_view(rgb).substr(at, comma - at));
            if (!v || *v < 0 || *v > 1 || (i == 2 && rgb.find(',', at) != std::string::npos))
                p.fail("bad colour " + quote(rgb) +
                       "; expected R,G,B, each from 0 to 1, e.g. 1,0.5,0");
            c.rgb[std::size_t(i)] = *v;
            at = comma + 1;
        }
        optional = "'tolerance T' or end of line";
    } else if (what == "position") {
        p.setUsage("expect position NAME x,y [tolerance T]");
        c.kind = CommandKind::ExpectPosition;
        c.object = p.object();
        c.point = p.point();
        optional = "'tolerance T' or end of line";
    } else if (what == "scale" || what == "rotation") {
        bool scale = what == "scale";
        p.setUsage(scale ? "expect scale NAME VALUE [tolerance T]"
                         : "expect rotation NAME DEGREES [tolerance T]");
        c.kind = scale ? CommandKind::ExpectScale : CommandKind::ExpectRotation;
        c.object = p.object();
        c.value = p.number(scale ? "scale VALUE" : "rotation DEGREES", "a number",
                           [](double v) { return std::isfinite(v); });
        optional = "'tolerance T' or end of line";
    } else {
        p.fail("unknown check " + quote(what) +
               " after 'expect'; expected scene, active, inactive, enabled, disabled, log, "
               "nolog, store, game, noerrors, alpha, color, position, scale or rotation");
    }
    // The kind is tested first, so for other checks the word `tolerance` is not consumed and end()
    // rejects it. When it is left out, the command keeps its default tolerance.
    if ((c.kind == CommandKind::ExpectAlpha || c.kind == CommandKind::ExpectPosition ||
         c.kind == CommandKind::ExpectColor || c.kind == CommandKind::ExpectScale ||
         c.kind == CommandKind::ExpectRotation) &&
        p.optionalKeyword("tolerance")) {
        c.tolerance =
            p.number("tolerance T", "a number, 0 or more", [](double v) { return v >= 0; });
    }
    p.end(optional);
}

// Returns a complete command or throws, never a half-filled one. Fields that the command's kind
// does not use keep their defaults.
Command parseLine(std::string_view file, int line, std::string_view source) {
    LineParser p(file, line, source);
    Command c;
    c.line = line;
    // A comment at the end of the line stays in this text, although the tokens leave it out.
    c.source = std::string(source);
    std::string head = p.word("command");
    if (head == "wait") {
        p.setUsage("wait S");
        c.kind = CommandKind::Wait;
        c.seconds = p.seconds();
        p.end();
    } else if (head == "until") {
        parseUntil(p, c);
    } else if (head == "expect") {
        parseExpect(p, c);
    } else if (head == "tap") {
        p.setUsage("tap NAME");
        c.kind = CommandKind::Tap;
        c.object = p.object();
        p.end();
    } else if (head == "drag") {
        p.setUsage("drag NAME to TARGET [over S]");
        c.kind = CommandKind::Drag;
        c.object = p.object();
        p.keyword("to");
        c.target = p.target();
        // The default is written here, so whoever runs the command finds a duration in `seconds`
        // whether or not the script gave one.
        c.seconds = p.optionalKeyword("over") ? p.seconds() : kDefaultDragSeconds;
        p.end("'over S' or end of line");
    } else if (head == "hold" || head == "rub") {
        // The two commands have the same form apart from the word before the target, `at` or
        // `over`.
        bool hold = head == "hold";
        p.setUsage(hold ? "hold NAME at TARGET for S" : "rub NAME over TARGET for S");
        c.kind = hold ? CommandKind::Hold : CommandKind::Rub;
        c.object = p.object();
        p.keyword(hold ? "at" : "over");
        c.target = p.target();
        p.keyword("for");
        c.seconds = p.seconds();
        p.end();
    } else if (head == "turn") {
        p.setUsage("turn NAME clockwise|anticlockwise TURNS [over S]");
        c.kind = CommandKind::Turn;
        c.object = p.object();
        std::string dir = p.word("clockwise or anticlockwise");
        if (dir == "clockwise")
            c.direction = Direction::Clockwise;
        else if (dir == "anticlockwise")
            c.direction = Direction::Anticlockwise;
        else
            p.fail("expected clockwise or anticlockwise, got " + quote(dir));
        // Zero and negative turns are refused: the way round comes from the direction word, not
        // from a sign.
        c.turns = p.number("TURNS", "a number of turns above 0", [](double v) { return v > 0; });
        // The turns must be read before this line, as the default grows with them: 2.5 turns take
        // 2.5 seconds.
        c.seconds = p.optionalKeyword("over") ? p.seconds() : c.turns * kDefaultTurnSecondsPerTurn;
        p.end("'over S' or end of line");
    } else if (head == "press") {
        p.setUsage("press NAME");
        c.kind = CommandKind::Press;
        c.object = p.object();
        p.end();
    } else if (head == "move") {
        p.setUsage("move to TARGET [over S]");
        // No object is named, as the finger is already down from an earlier `press`. That pairing
        // spans lines, and this function sees one line at a time.
        c.kind = CommandKind::Move;
        p.keyword("to");
        c.target = p.target();
        c.seconds = p.optionalKeyword("over") ? p.seconds() : kDefaultDragSeconds;
        p.end("'over S' or end of line");
    } else if (head == "release") {
        p.setUsage("release");
        c.kind = CommandKind::Release;
        p.end();
    } else if (head == "set") {
        // Stands in for what an earlier stage would have chosen; the scene's start step reads
        // it on the first frame, so it belongs at the top of a script.
        p.setUsage("set game FIELD VALUE");
        c.kind = CommandKind::SetGame;
        p.keyword("game");
        c.key = p.word("game FIELD");
        if (!isIdentifier(c.key))
            p.fail("bad game field " + quote(c.key) + "; expected an identifier");
        c.integer = p.integer("VALUE");
        p.end();
    } else if (head == "key") {
        p.setUsage("key back");
        c.kind = CommandKind::KeyBack;
        p.keyword("back");
        p.end();
    } else if (head == "axis") {
        p.setUsage("axis horizontal VALUE for S");
        c.kind = CommandKind::AxisHorizontal;
        p.keyword("horizontal");
        c.value = p.number("axis VALUE", "a number from -1 to 1",
                           [](double v) { return v >= -1 && v <= 1; });
        p.keyword("for");
        c.seconds = p.seconds();
        p.end();
    } else if (head == "snapshot") {
        p.setUsage("snapshot FILE.png");
        c.kind = CommandKind::Snapshot;
        c.file = p.plain("FILE.png");
        // The length test refuses a bare `.png` with no name before it. The ending is compared
        // exactly, so `door.PNG` is refused.
        if (c.file.size() <= 4 || !std::string_view(c.file).ends_with(".png"))
            p.fail("bad snapshot file " + quote(c.file) + "; expected a name ending in .png");
        // A picture goes into the snapshot directory and nowhere else.
        if (!eng::staysInside(c.file))
            p.fail("bad snapshot file " + quote(c.file) +
                   "; expected a name inside the snapshot folder");
        p.end();
    } else {
        p.fail("unknown command " + quote(head) +
               "; expected wait, until, tap, drag, hold, rub, turn, press, move, release, key, "
               "axis, set, expect or snapshot");
    }
    return c;
}

// Blank and comment-only lines have no words.
bool hasWords(std::string_view line) {
    // Needs a trimmed line: with spaces in front, a blank or comment line would look as if it had
    // words.
    return !line.empty() && line.front() != '#';
}

// The script given to parse is at depth 0, so files at depth 8 are the deepest. The limit also
// ends a circle of includes, which would otherwise recurse until the stack ran out.
constexpr int kMaxIncludeDepth = 8;

std::string readScript(const std::filesystem::path& path) {
    // Only a regular file of a bounded size: a directory would read as an empty script, a FIFO
    // or a device would block or never end.
    std::string text, problem;
    if (!eng::readRegularFile(path, kMaxScriptBytes, text, problem))
        throw ParseError(path.string(), 0, "cannot read the script file: it " + problem);
    return text;
}

// Appends to the caller's vector in script order, so an included file's commands land exactly
// where its include line stood. Each level counts its own lines.
void parseInto(std::vector<Command>& commands, std::string_view text, std::string_view fileName,
               int depth) {
    int lineNo = 0;
    while (!text.empty()) {
        ++lineNo;
        std::size_t nl = text.find('\n');
        std::string_view line = trim(text.substr(0, nl));
        // The last line may lack a newline. Then `nl` is npos and `nl + 1` wraps to 0, which would
        // start the text over for ever, so that case sets an empty view to end the loop.
        text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
        // The line was counted before this skip, so blank and comment lines do not shift the
        // numbers in messages.
        if (!hasWords(line)) continue;
        LineParser p(fileName, lineNo, line);
        // This parser is used just for include lines; any other line is tokenized again by
        // parseLine, which needs it from the first word.
        if (p.word("command") != "include") {
            commands.push_back(parseLine(fileName, lineNo, line));
            if (depth > 0) commands.back().from = std::string(fileName);
            continue;
        }
        p.setUsage("include FILE");
        std::string name = p.plain("FILE");
        p.end();
        // Scripts include their neighbours only: the name is a file beside this one.
        if (name.find('/') != std::string::npos || name == "." || name == "..")
            p.fail("bad include " + quote(name) +
                   "; expected the name of a script beside this one");
        if (depth + 1 > kMaxIncludeDepth)
            p.fail("includes nest deeper than " + std::to_string(kMaxIncludeDepth) +
                   " (do two scripts include each other?)");
        // `fileName` is the including file's own path, so the folder follows that file and not the
        // top script. For a bare `main.txt` the parent path is empty and the name is taken from
        // the working directory.
        std::filesystem::path path = std::filesystem::path(fileName).parent_path() / name;
        std::string inner;
        try {
            inner = readScript(path);
        } catch (const ParseError&) {
            p.fail("cannot read the included script " + quote(path.string()));
        }
        // The recursion works on views into `inner`, which must live until it returns. The
        // commands copy their strings, so they do not depend on it afterwards.
        parseInto(commands, inner, path.string(), depth + 1);
    }
}

} // namespace

// All or nothing: the first error throws and drops the commands gathered so far. `fileName` is
// more than a label, since includes are looked up beside it. Empty text gives an empty list.
std::vector<Command> parse(std::string_view text, std::string_view fileName) {
    std::vector<Command> commands;
    parseInto(commands, text, fileName, 0);
    return commands;
}

std::vector<Command> parseFile(const std::filesystem::path& path) {
    // The text is a temporary that lives until parse returns. That is enough, because the commands
    // own their strings.
    return parse(readScript(path), path.string());
}

} // namespace app::script
