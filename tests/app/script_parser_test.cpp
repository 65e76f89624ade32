/*
 * Checks the script language from text to commands and from bad text to error messages. Most tests
 * feed a single line through parseOne or errorOf, which call parse and hand back one Command or
 * the ParseError it threw, and compare it with expected objects built by path, button, named and
 * child. The last tests use the ScriptFile fixture, which writes scripts into a temporary
 * directory so that parseFile, its line numbers and its include handling run against real files.
 * No command is executed here; the tests look at parsed fields and error text.
 */
#include "app/script.h"

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

namespace app::script {
namespace {

// Returns the first command even when the count is wrong. The check is an EXPECT because ASSERT
// macros cannot be used in a function that returns a value, so an empty result needs the default
// Command; calling front() on an empty vector would be undefined.
Command parseOne(std::string_view line) {
    auto commands = parse(line, "test.txt");
    EXPECT_EQ(commands.size(), 1u) << line;
    return commands.empty() ? Command{} : commands.front();
}

// Runs text that must fail and returns a copy of the error, so callers can check its parts outside
// the try block. An exception of another type is not caught here and goes on to the test
// framework.
ParseError errorOf(std::string_view text) {
    try {
        parse(text, "test.txt");
    } catch (const ParseError& e) {
        return e;
    }
    ADD_FAILURE() << "no ParseError for: " << text;
    // The line number -1 matches none of the lines the callers expect, so their own checks fail
    // too when nothing was thrown.
    return ParseError("", -1, "");
}

// Builds the expected reference for a hierarchy path. The kind keeps its default, and text is the
// whole name as the parser should keep it, without the surrounding quotes.
ObjectRef path(std::vector<PathSegment> segments, std::string text) {
    ObjectRef ref;
    ref.path = std::move(segments);
    ref.text = std::move(text);
    return ref;
}

// Builds the expected reference for a button. The message has neither the @ nor the number, while
// text keeps the full spelling: "@Wash#2" gives message "Wash", number 2 and text "@Wash#2". An
// absent number is nullopt, which differs from 0.
ObjectRef button(std::string message, std::optional<int> number, std::string text) {
    ObjectRef ref;
    ref.kind = ObjectRef::Kind::Button;
    ref.message = std::move(message);
    ref.number = number;
    ref.text = std::move(text);
    return ref;
}

PathSegment named(std::string name) {
    return {std::move(name), std::nullopt};
}
// A segment picked by index instead of by name. Indexes start at 0, so "Car/#0" is named("Car")
// followed by child(0).
PathSegment child(std::size_t i) {
    return {"", i};
}

TEST(ScriptParser, WaitsAndConditions) {
    Command wait = parseOne("wait 1.5");
    EXPECT_EQ(wait.kind, CommandKind::Wait);
    EXPECT_DOUBLE_EQ(wait.seconds, 1.5);

    Command scene = parseOne(R"(until scene "6Interiors Repair" within 10)");
    EXPECT_EQ(scene.kind, CommandKind::UntilScene);
    EXPECT_EQ(scene.scene, "6Interiors Repair");
    EXPECT_EQ(scene.within, 10.0);

    Command active = parseOne("until active Car/Door");
    EXPECT_EQ(active.kind, CommandKind::UntilActive);
    EXPECT_EQ(active.object, path({named("Car"), named("Door")}, "Car/Door"));
    // With no "within" the limit stays unset, which must remain distinct from "within 0", checked
    // below.
    EXPECT_FALSE(active.within.has_value());

    EXPECT_EQ(parseOne("until inactive Sponge within 0").kind, CommandKind::UntilInactive);
    EXPECT_EQ(parseOne("until inactive Sponge within 0").within, 0.0);
    EXPECT_EQ(parseOne("until enabled @Next").kind, CommandKind::UntilEnabled);

    Command log = parseOne(R"(until log "said \"hi\" \\ # not a comment" within 2.5)");
    EXPECT_EQ(log.kind, CommandKind::UntilLog);
    EXPECT_EQ(log.text, R"(said "hi" \ # not a comment)");
    EXPECT_EQ(log.within, 2.5);
}

TEST(ScriptParser, Gestures) {
    Command tap = parseOne("tap @Wash#2");
    EXPECT_EQ(tap.kind, CommandKind::Tap);
    EXPECT_EQ(tap.object, button("Wash", 2, "@Wash#2"));

    Command drag = parseOne("drag Sponge to Car");
    EXPECT_EQ(drag.kind, CommandKind::Drag);
    EXPECT_EQ(drag.target.kind, Target::Kind::Object);
    EXPECT_EQ(drag.target.object, path({named("Car")}, "Car"));
    EXPECT_DOUBLE_EQ(drag.seconds, kDefaultDragSeconds);
    // In a drag "over" gives the duration, and an unquoted "1,2" is accepted as a point target.
    EXPECT_DOUBLE_EQ(parseOne("drag Sponge to 1,2 over 3").seconds, 3.0);

    Command hold = parseOne("hold Hose at -1.5,0.25 for 2");
    EXPECT_EQ(hold.kind, CommandKind::Hold);
    EXPECT_EQ(hold.object, path({named("Hose")}, "Hose"));
    EXPECT_EQ(hold.target.kind, Target::Kind::Point);
    // The extra parentheses are needed: the preprocessor would otherwise split the macro arguments
    // at the comma inside the braces.
    EXPECT_EQ(hold.target.point, (Point{-1.5, 0.25}));
    EXPECT_DOUBLE_EQ(hold.seconds, 2.0);

    // Here "over" introduces the target and "for" the duration, unlike drag and turn, where "over"
    // introduces the duration.
    Command rub = parseOne("rub Sponge over Car/#0 for 4");
    EXPECT_EQ(rub.kind, CommandKind::Rub);
    EXPECT_EQ(rub.target.object, path({named("Car"), child(0)}, "Car/#0"));
    EXPECT_DOUBLE_EQ(rub.seconds, 4.0);

    Command turn = parseOne("turn Wrench clockwise 2.5");
    EXPECT_EQ(turn.kind, CommandKind::Turn);
    EXPECT_EQ(turn.direction, Direction::Clockwise);
    EXPECT_DOUBLE_EQ(turn.turns, 2.5);
    // Without "over" the duration grows with the number of turns, so 2.5 turns take 2.5 times the
    // default for one turn.
    EXPECT_DOUBLE_EQ(turn.seconds, 2.5 * kDefaultTurnSecondsPerTurn);

    // "over" sets the time for the whole gesture, not for one turn: 3 turns over 1 last 1 second,
    // not 3.
    Command back = parseOne("turn Wrench anticlockwise 3 over 1");
    EXPECT_EQ(back.direction, Direction::Anticlockwise);
    EXPECT_DOUBLE_EQ(back.seconds, 1.0);

    EXPECT_EQ(parseOne("key back").kind, CommandKind::KeyBack);

    // -1 is the lowest axis value allowed, so this also pins the range as inclusive at that end.
    Command axis = parseOne("axis horizontal -1 for 0.5");
    EXPECT_EQ(axis.kind, CommandKind::AxisHorizontal);
    EXPECT_DOUBLE_EQ(axis.value, -1.0);
    EXPECT_DOUBLE_EQ(axis.seconds, 0.5);
}

TEST(ScriptParser, Expectations) {
    EXPECT_EQ(parseOne("expect scene Garage").scene, "Garage");
    EXPECT_EQ(parseOne("expect scene Garage").kind, CommandKind::ExpectScene);

    struct Case {
        const char* line;
        CommandKind kind;
    };
    for (const Case& c : {Case{"expect active Car", CommandKind::ExpectActive},
                          Case{"expect inactive Car", CommandKind::ExpectInactive},
                          Case{"expect enabled Car", CommandKind::ExpectEnabled},
                          Case{"expect disabled Car", CommandKind::ExpectDisabled}}) {
        Command cmd = parseOne(c.line);
        EXPECT_EQ(cmd.kind, c.kind) << c.line;
        EXPECT_EQ(cmd.object, path({named("Car")}, "Car")) << c.line;
    }

    Command log = parseOne(R"(expect log "Car clean")");
    EXPECT_EQ(log.kind, CommandKind::ExpectLog);
    EXPECT_EQ(log.text, "Car clean");
    EXPECT_EQ(parseOne(R"(expect nolog "error")").kind, CommandKind::ExpectNoLog);

    // A store key may contain spaces when quoted, and the value may be negative.
    Command store = parseOne(R"(expect store "stars earned" -3)");
    EXPECT_EQ(store.kind, CommandKind::ExpectStore);
    EXPECT_EQ(store.key, "stars earned");
    EXPECT_EQ(store.integer, -3);

    // 12000000000 does not fit in 32 bits, so this fails if the value is ever parsed or stored in
    // a narrower integer.
    Command game = parseOne("expect game coins_total 12000000000");
    EXPECT_EQ(game.kind, CommandKind::ExpectGame);
    EXPECT_EQ(game.key, "coins_total");
    EXPECT_EQ(game.integer, 12000000000);

    EXPECT_EQ(parseOne("expect noerrors").kind, CommandKind::ExpectNoErrors);

    Command set = parseOne("set game carNmbr 2");
    EXPECT_EQ(set.kind, CommandKind::SetGame);
    EXPECT_EQ(set.key, "carNmbr");
    EXPECT_EQ(set.integer, 2);

    Command color = parseOne("expect color Seat 0.55,0.3,1");
    EXPECT_EQ(color.kind, CommandKind::ExpectColor);
    EXPECT_EQ(color.object.text, "Seat");
    // Exact comparison works because the parser and the compiler should both turn the same decimal
    // text into the nearest double. The tolerance is just stored in the command and plays no part
    // in this check.
    EXPECT_EQ(color.rgb, (std::array<double, 3>{0.55, 0.3, 1}));
    EXPECT_DOUBLE_EQ(color.tolerance, kDefaultTolerance);
    EXPECT_DOUBLE_EQ(parseOne("expect color Seat 0,0,0 tolerance 0.1").tolerance, 0.1);

    Command alpha = parseOne("expect alpha Fade 0.5");
    EXPECT_EQ(alpha.kind, CommandKind::ExpectAlpha);
    EXPECT_DOUBLE_EQ(alpha.value, 0.5);
    EXPECT_DOUBLE_EQ(alpha.tolerance, kDefaultTolerance);
    EXPECT_DOUBLE_EQ(parseOne("expect alpha Fade 1 tolerance 0.1").tolerance, 0.1);

    // A tolerance of 0 is legal and must not be mistaken for a missing one, which would give the
    // default.
    Command pos = parseOne("expect position Car/#1 -2,3.5 tolerance 0");
    EXPECT_EQ(pos.kind, CommandKind::ExpectPosition);
    EXPECT_EQ(pos.object, path({named("Car"), child(1)}, "Car/#1"));
    EXPECT_EQ(pos.point, (Point{-2, 3.5}));
    EXPECT_DOUBLE_EQ(pos.tolerance, 0.0);
    EXPECT_DOUBLE_EQ(parseOne("expect position Car 0,0").tolerance, kDefaultTolerance);

    Command scale = parseOne("expect scale HomeBtn 1.2 tolerance 0.05");
    EXPECT_EQ(scale.kind, CommandKind::ExpectScale);
    EXPECT_DOUBLE_EQ(scale.value, 1.2);
    EXPECT_DOUBLE_EQ(scale.tolerance, 0.05);
    Command turn = parseOne("expect rotation HomeBtn -12.5");
    EXPECT_EQ(turn.kind, CommandKind::ExpectRotation);
    EXPECT_DOUBLE_EQ(turn.value, -12.5);
    EXPECT_DOUBLE_EQ(turn.tolerance, kDefaultTolerance);

    Command shot = parseOne(R"(snapshot "out/after wash.png")");
    EXPECT_EQ(shot.kind, CommandKind::Snapshot);
    EXPECT_EQ(shot.file, "out/after wash.png");
}

TEST(ScriptParser, ObjectNames) {
    struct Case {
        const char* name;
        ObjectRef expected;
    };
    // The position of a marker decides its meaning. A # makes a child index at the start of a
    // segment, so "Tool#2" is a plain name, and an @ makes a button at the start of the whole
    // reference, so "Car/@Wash" is a path. A button number may be negative, whereas a child index
    // may not. Quotes do not switch off the @.
    const Case cases[] = {
        {"Car", path({named("Car")}, "Car")},
        {"Car/Door/#12", path({named("Car"), named("Door"), child(12)}, "Car/Door/#12")},
        // Quotes group spaces; a slash inside them still separates segments.
        {R"("Tool Box/Sponge")", path({named("Tool Box"), named("Sponge")}, "Tool Box/Sponge")},
        {"Tool#2", path({named("Tool#2")}, "Tool#2")},
        {"Car/@Wash", path({named("Car"), named("@Wash")}, "Car/@Wash")},
        {"@Wash", button("Wash", std::nullopt, "@Wash")},
        {"@Wash#-1", button("Wash", -1, "@Wash#-1")},
        {R"("@Start Game#0")", button("Start Game", 0, "@Start Game#0")},
    };
    // Each name keeps its own quotes when appended to "tap ", so the quoted cases go through the
    // parser's quote handling too.
    for (const Case& c : cases)
        EXPECT_EQ(parseOne(std::string("tap ") + c.name).object, c.expected) << c.name;
}

TEST(ScriptParser, TargetsAreObjectsOrPoints) {
    // Quoting forces an object: "1,2" in quotes is a name, while the bare form would be read as a
    // point.
    Target quoted = parseOne(R"(drag A to "1,2")").target;
    EXPECT_EQ(quoted.kind, Target::Kind::Object);
    EXPECT_EQ(quoted.object, path({named("1,2")}, "1,2"));

    Target buttonTarget = parseOne("drag A to @Bin").target;
    EXPECT_EQ(buttonTarget.kind, Target::Kind::Object);
    EXPECT_EQ(buttonTarget.object, button("Bin", std::nullopt, "@Bin"));

    // A coordinate may leave out the digit before the decimal point.
    Target point = parseOne("drag A to .5,-0.75").target;
    EXPECT_EQ(point.kind, Target::Kind::Point);
    EXPECT_EQ(point.point, (Point{0.5, -0.75}));
}

TEST(ScriptParser, LinesKeepNumberAndSourceAcrossBlanksAndComments) {
    // The text mixes what the line counter must cope with: comments, blank and whitespace-only
    // lines, a Windows line ending, a tab as separator and a last line with no newline.
    const char* text = "# a script\n"
                       "\n"
                       "   \t\n"
                       "  wait 1   # settle\r\n"
                       "  # indented comment\n"
                       "tap\t\"Big Button\"\n"
                       "key back";
    auto commands = parse(text, "test.txt");
    // An ASSERT, because the indexing below would run past the end if commands were lost.
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_EQ(commands[0].line, 4);
    // The source loses its indentation and line ending but keeps the trailing comment.
    EXPECT_EQ(commands[0].source, "wait 1   # settle");
    EXPECT_EQ(commands[1].line, 6);
    EXPECT_EQ(commands[1].object, path({named("Big Button")}, "Big Button"));
    EXPECT_EQ(commands[2].line, 7);
    EXPECT_EQ(commands[2].kind, CommandKind::KeyBack);

    // A script with nothing to do is valid and gives no commands instead of an error.
    EXPECT_TRUE(parse("", "test.txt").empty());
    EXPECT_TRUE(parse("# only\n\n", "test.txt").empty());
}

TEST(ScriptParser, ErrorsNameTheProblemAndWhatWasExpected) {
    // wrong and expected are fragments of one message: what was found, and what the parser would
    // have accepted.
    struct Case {
        const char* text;
        const char* wrong;
        const char* expected;
    };
    // Near misses matter most here. "1s" must not be read as 1, "inf" is no valid number of
    // seconds, and 0 turns is refused although 0 seconds is allowed. In "a/../../x.png" the first
    // ".." cancels "a" and the second climbs out of the snapshot folder, so looking at the start
    // of the path is not enough.
    const Case cases[] = {
        {"jump Car", "unknown command 'jump'", "expected wait, until"},
        {"\"wait\" 1", "unknown command", "expected wait"},
        {"until visible Car", "unknown condition 'visible'", "expected scene"},
        {"expect colour Car", "unknown check 'colour'", "expected scene"},
        {"wait", "missing S", "usage: wait S"},
        {"until scene", "missing scene NAME", "usage: until scene NAME [within S]"},
        {"drag Sponge to", "missing TARGET", "usage: drag NAME to TARGET [over S]"},
        {"drag Sponge onto Car", "got 'onto'", "expected 'to'"},
        {"hold Hose at Car", "missing 'for'", "usage: hold NAME at TARGET for S"},
        {"wait soon", "bad number 'soon'", "expected a number of seconds"},
        {"wait inf", "bad number 'inf'", "expected a number of seconds"},
        {"wait 1s", "bad number '1s'", "expected a number of seconds"},
        {"wait -1", "'-1' is out of range", "0 or more"},
        {"until active Car within -2", "'-2' is out of range", "0 or more"},
        {"wait 1 2", "unexpected '2'", "expected end of line"},
        {"until active Car for 2", "unexpected 'for'", "expected 'within S' or end of line"},
        {"expect alpha A 1 within 2", "unexpected 'within'", "'tolerance T' or end of line"},
        {"expect noerrors now", "unexpected 'now'", "expected end of line"},
        {"tap \"Big Button", "unterminated quoted string", "expected a closing \""},
        {R"(until log "a\n")", "bad escape", R"(expected \" or \\)"},
        {R"(tap "A"B)", "right after a closing quote", "expected a space"},
        {R"(tap Big"Button")", "unexpected quote inside", "whole word in quotes"},
        {"tap Car/#x", "bad child index '#x'", "a whole number, 0 or more"},
        {"tap Car/#-1", "bad child index '#-1'", "a whole number, 0 or more"},
        {"tap Car/#", "bad child index '#'", "a whole number"},
        {R"(tap "#1/Door")", "starts with a child index", "object name first"},
        {"tap Car//Door", "empty segment in path 'Car//Door'", "Parent/Child"},
        {"tap Car/", "empty segment", "Parent/Child"},
        {"tap @", "bad button reference '@'", "@MESSAGE#N"},
        {"tap @#2", "bad button reference", "@MESSAGE#N"},
        {"tap @Wash#two", "bad button reference '@Wash#two'", "whole number N"},
        {"tap @Wash#", "bad button reference", "whole number N"},
        {"tap @Wash/Icon", "bad button reference", "@MESSAGE"},
        {"tap \"\"", "empty object name", "usage: tap NAME"},
        {"drag A to 1,y", "bad point '1,y'", "expected x,y"},
        {"drag A to 1,2,3", "bad point", "expected x,y"},
        {"expect position Car Bucket", "bad point 'Bucket'", "expected x,y"},
        {"axis horizontal 1.5 for 1", "'1.5' is out of range", "from -1 to 1"},
        {"axis vertical 1 for 1", "got 'vertical'", "expected 'horizontal'"},
        {"expect alpha A 255", "'255' is out of range", "from 0 to 1"},
        {"expect alpha A 1 tolerance -0.1", "out of range", "0 or more"},
        {"turn Wrench clockwise 0", "'0' is out of range", "above 0"},
        {"turn Wrench left 1", "got 'left'", "clockwise or anticlockwise"},
        {"key home", "got 'home'", "expected 'back'"},
        {"until log Car", "got 'Car'", "quoted \"TEXT\""},
        {"expect log \"\"", "empty \"TEXT\"", "some text"},
        {"expect store stars 2.5", "bad number '2.5'", "expected a whole number"},
        {"expect store stars", "missing VALUE", "expect store KEY VALUE"},
        {"expect game 3d 1", "bad game field '3d'", "an identifier"},
        {"set game 3d 1", "bad game field '3d'", "an identifier"},
        {"set carNmbr 1", "got 'carNmbr'", "expected 'game'"},
        {"set game carNmbr two", "bad number 'two'", "expected a whole number"},
        {"expect color A 1,2,0", "bad colour '1,2,0'", "each from 0 to 1"},
        {"expect color A 1,1", "bad colour '1,1'", "R,G,B"},
        {"expect color A 1,1,1,1", "bad colour", "R,G,B"},
        {"expect color A red", "bad colour 'red'", "R,G,B"},
        {"expect game \"coins\" 1", "bad game field", "an identifier"},
        {"snapshot shot.jpg", "bad snapshot file 'shot.jpg'", "ending in .png"},
        {"snapshot .png", "bad snapshot file", "ending in .png"},
        {"snapshot /tmp/x.png", "bad snapshot file '/tmp/x.png'", "inside the snapshot folder"},
        {"snapshot ../x.png", "bad snapshot file '../x.png'", "inside the snapshot folder"},
        {"snapshot a/../../x.png", "bad snapshot file", "inside the snapshot folder"},
    };
    for (const Case& c : cases) {
        ParseError e = errorOf(c.text);
        EXPECT_EQ(e.line(), 1) << c.text;
        // Both checks search for a fragment, so the wording around it can change without breaking
        // the table. The script text and full error are printed to identify the failing row.
        EXPECT_NE(e.message().find(c.wrong), std::string::npos) << c.text << "\n" << e.what();
        EXPECT_NE(e.message().find(c.expected), std::string::npos) << c.text << "\n" << e.what();
    }
}

TEST(ScriptParser, ErrorReportsFileAndLineOfTheFirstBadCommand) {
    ParseError e = errorOf("wait 1\n# fine\ntap\nbogus\n");
    EXPECT_EQ(e.line(), 3);
    EXPECT_EQ(e.file(), "test.txt");
    EXPECT_EQ(std::string(e.what()), "test.txt:3: " + e.message());
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(e.message().rfind("missing NAME", 0), 0u) << e.what();
}

// Gives each test an empty directory of its own and deletes it with its contents afterwards.
class ScriptFile : public ::testing::Test {
  protected:
    // The process id keeps test processes running at the same time out of each other's
    // directories. Tests within one process run in turn and can share the name.
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("script_parser_test_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // Binary mode keeps "\r\n" exactly as given on every platform. The stream is a temporary, so
    // the file is flushed and closed before the path is returned and can be parsed at once.
    // Writing an existing name replaces its contents.
    std::filesystem::path write(const std::string& name, const std::string& text) {
        auto p = dir_ / name;
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }

    std::filesystem::path dir_;
};

TEST_F(ScriptFile, ParsesFileAndNamesItInErrors) {
    auto good = write("good.txt", "wait 1\r\ntap Car\r\n");
    auto commands = parseFile(good);
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[1].line, 2);
    EXPECT_EQ(commands[1].source, "tap Car");

    auto bad = write("bad.txt", "wait 1\nwait x\n");
    try {
        parseFile(bad);
        FAIL() << "no ParseError";
    } catch (const ParseError& e) {
        // The error starts with the path passed to parseFile, followed by the line, here 2 because
        // "wait 1" is fine.
        EXPECT_EQ(std::string(e.what()).rfind(bad.string() + ":2: ", 0), 0u) << e.what();
    }
}

TEST_F(ScriptFile, UnreadableFileIsLineZero) {
    for (const auto& p : {dir_ / "missing.txt", dir_}) {
        try {
            parseFile(p);
            ADD_FAILURE() << "no ParseError for " << p;
        } catch (const ParseError& e) {
            EXPECT_EQ(e.line(), 0) << p;
            EXPECT_EQ(std::string(e.what()), p.string() + ":0: " + e.message());
        }
    }
}

// An included script's commands take the include's place and keep their own file and line, so
// that a failure names the line that failed.
TEST_F(ScriptFile, IncludePutsTheOtherScriptsCommandsInPlace) {
    write("stage.txt", "# scene: Stage\ntap Go\n\nwait 2\n");
    auto all = parseFile(
        write("all.txt", "wait 1\ninclude stage.txt\ninclude stage.txt\nexpect noerrors\n"));
    // One wait, two commands from each of the two includes, and the final check make 6. Including
    // the same file twice is allowed.
    ASSERT_EQ(all.size(), 6u);
    EXPECT_EQ(all[1].source, "tap Go");
    EXPECT_EQ(all[2].line, 4);
    // The bare name in the include was found beside the including script, not in the working
    // directory.
    EXPECT_EQ(all[2].from, (dir_ / "stage.txt").string());
    EXPECT_EQ(all[3].kind, CommandKind::Tap);
    EXPECT_EQ(all[5].kind, CommandKind::ExpectNoErrors);
    EXPECT_EQ(all[5].from, "");
}

TEST_F(ScriptFile, BadIncludesAreErrorsAtTheIncludeOrInTheIncludedFile) {
    write("broken.txt", "wait 1\nwait x\n");
    // This script includes itself, so only the nesting limit ends it; the error is then placed at
    // the include line inside loop.txt.
    write("loop.txt", "include loop.txt\n");
    struct Case {
        const char* text;
        std::string where, says;
    };
    // Errors in the include itself, such as a path with a folder or a missing file, point at the
    // line in top.txt. Once the other file has been read, its own mistakes carry its name and
    // line, as with broken.txt:2.
    for (const Case& c :
         {Case{"include ../etc.txt\n", "top.txt:1: ", "bad include"},
          Case{"include sub/x.txt\n", "top.txt:1: ", "bad include"},
          Case{"wait 1\ninclude missing.txt\n", "top.txt:2: ", "cannot read the included"},
          Case{"include broken.txt\n", "broken.txt:2: ", "seconds"},
          Case{"include loop.txt\n", "loop.txt:1: ", "nest deeper than 8"},
          Case{"include\n", "top.txt:1: ", "FILE"}}) {
        try {
            // top.txt is overwritten for each case, while broken.txt and loop.txt stay in place
            // beside it.
            parseFile(write("top.txt", c.text));
            ADD_FAILURE() << "no ParseError for " << c.text;
        } catch (const ParseError& e) {
            std::string what = e.what();
            // Searched for anywhere in the text, since the file name is preceded by the temporary
            // directory.
            EXPECT_NE(what.find(c.where), std::string::npos) << what;
            EXPECT_NE(what.find(c.says), std::string::npos) << what;
        }
    }
}

} // namespace
} // namespace app::script
