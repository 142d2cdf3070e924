// The option tables of lanternslide-tool: what a command receives and what a
// person is told when the arguments are wrong.
#include "tools/Options.h"

#include <gtest/gtest.h>

namespace ls::tool {
namespace {

// The options of a render-like command.
struct Values {
  // The defaults differ from every value the tests pass, so an untouched field can be told from a
  // parsed one; step 4, seconds 60, empty styles and false json must survive when their options
  // are absent.
  int style = -1, step = 4, width = 0, height = 0;
  uint64_t seconds = 60;
  std::string out, file, extra;
  std::vector<int> styles;
  bool json = false;
};

// The entries write through pointers into v's fields, so v must outlive the table. The error cases
// probe these bounds: --style is required and runs from 0 to 127, --step from 1 to 100, --seconds
// up to 1000, each --size side up to 4096, and --styles below 128. FILE is a required positional
// and EXTRA is optional through its false argument, as the usage line "FILE [EXTRA]" shows.
OptionTable Table(Values& v) {
  return OptionTable("try", "Tries the parser.",
                     {OptInt("--style", "N", &v.style, 0, 127, "the style", kRequired),
                      OptString("-o", "OUT", &v.out, "the file to write"),
                      OptArg("FILE", &v.file, "the input"),
                      OptArg("EXTRA", &v.extra, "", false),
                      OptInt("--step", "S", &v.step, 1, 100, "the step"),
                      OptUnsigned("--seconds", "S", &v.seconds, 1000, "how long"),
                      OptSize("--size", &v.width, &v.height, 4096, "frame size"),
                      OptStyles("--styles", &v.styles, 128, "styles"),
                      OptFlag("--json", &v.json, "as JSON")});
}

// An empty exit means parsing succeeded and the command goes on; otherwise it holds the code to
// exit with (2 for bad usage, 0 after help), alongside what the parser printed to each stream.
struct Outcome {
  std::optional<int> exit;
  std::string out, err;
};

// The captures are opened after the table is built and read right after Parse, so out and err hold
// only what Parse printed.
Outcome ParseWith(Values& v, const std::vector<std::string>& args) {
  const OptionTable table = Table(v);
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  Outcome o;
  o.exit = table.Parse(args);
  o.out = testing::internal::GetCapturedStdout();
  o.err = testing::internal::GetCapturedStderr();
  return o;
}

TEST(ToolOptions, FillsEveryKindOfValue) {
  Values v;
  // Options and positionals interleave: in.bmp fills FILE and the trailing "more" fills EXTRA. The
  // input also covers the joined form --step=7, an uppercase X in 640X480, and the inclusive range
  // 7-9, which expands to 7, 8, 9.
  const Outcome o = ParseWith(v, {"--style", "12", "in.bmp", "-o", "out.png", "--step=7", "--seconds",
                            "1000", "--size", "640X480", "--styles", "1,5,7-9", "--json", "more"});
  ASSERT_FALSE(o.exit) << o.err;
  EXPECT_EQ(o.err, "");
  EXPECT_EQ(v.style, 12);
  EXPECT_EQ(v.file, "in.bmp");
  EXPECT_EQ(v.extra, "more");
  EXPECT_EQ(v.out, "out.png");
  EXPECT_EQ(v.step, 7);
  EXPECT_EQ(v.seconds, 1000u);
  EXPECT_EQ(v.width, 640);
  EXPECT_EQ(v.height, 480);
  EXPECT_EQ(v.styles, (std::vector<int>{1, 5, 7, 8, 9}));
  EXPECT_TRUE(v.json);
}

TEST(ToolOptions, DefaultsStayWhenNotGivenAndDoubleDashEndsOptions) {
  Values v;
  // After "--" a word that starts with a dash is taken as FILE, not as an option.
  const Outcome o = ParseWith(v, {"--style", "0", "--", "-file-with-dash"});
  ASSERT_FALSE(o.exit) << o.err;
  EXPECT_EQ(v.file, "-file-with-dash");
  EXPECT_EQ(v.step, 4);
  EXPECT_EQ(v.seconds, 60u);
  EXPECT_TRUE(v.styles.empty());
  EXPECT_FALSE(v.json);
}

// Each case holds one fault, and stderr must begin with it after the "lanternslide-tool try: "
// prefix, with the usage on a later line. In the "-0" case the style is accepted as zero, so only
// --step 0, below its minimum of 1, is reported.
TEST(ToolOptions, BadUsageNamesTheFaultThenTheUsageAndExitsTwo) {
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"--style", "1"}, "missing FILE"},
      {{"f"}, "missing --style N"},
      {{"--style", "1", "f", "g", "h"}, "unexpected argument 'h'"},
      {{"--style", "1", "f", "--frobnicate"}, "unknown option '--frobnicate'"},
      {{"--style", "1", "f", "--step"}, "option '--step' needs a value (S)"},
      {{"--style", "128", "f"}, "bad value '128' for --style: expected a whole number from 0 to 127"},
      {{"--style", "1x", "f"}, "bad value '1x' for --style"},
      {{"--style", "-0", "f", "--step", "0"}, "bad value '0' for --step"},
      {{"--style", "1", "f", "--seconds", "-1"}, "bad value '-1' for --seconds"},
      {{"--style", "1", "f", "--seconds", "1001"}, "bad value '1001' for --seconds"},
      {{"--style", "1", "f", "--size", "0x10"}, "bad value '0x10' for --size"},
      {{"--style", "1", "f", "--size", "4097x10"}, "bad value '4097x10' for --size"},
      {{"--style", "1", "f", "--size", "64x"}, "bad value '64x' for --size"},
      {{"--style", "1", "f", "--styles", "9-7"}, "bad value '9-7' for --styles"},
      {{"--style", "1", "f", "--styles", "1,,2"}, "bad value '1,,2' for --styles"},
      {{"--style", "1", "f", "--styles", "128"}, "bad value '128' for --styles"},
      {{"--style", "1", "f", "--json=yes"}, "option '--json' takes no value"},
      {{"--style", "1", "f", "-o", ""}, "bad value '' for -o"},
  };
  for (const auto& c : cases) {
    Values v;
    const Outcome o = ParseWith(v, c.args);
    ASSERT_TRUE(o.exit) << c.message;
    EXPECT_EQ(*o.exit, 2) << c.message;
    // rfind with start position 0 returns 0 only when err begins with the text, which makes this a
    // prefix test.
    EXPECT_EQ(o.err.rfind("lanternslide-tool try: " + c.message, 0), 0u) << o.err;
    EXPECT_NE(o.err.find("\nusage: lanternslide-tool try "), std::string::npos) << o.err;
    EXPECT_EQ(o.out, "");
  }
}

TEST(ToolOptions, HelpPrintsTheUsageFromTheTable) {
  for (const char* help : {"--help", "-h"}) {
    Values v;
    // Help wins even though --style is missing and an unknown option follows it: exit 0, usage on
    // stdout, nothing on stderr.
    const Outcome o = ParseWith(v, {"f", help, "--frobnicate"});
    ASSERT_TRUE(o.exit);
    EXPECT_EQ(*o.exit, 0);
    EXPECT_EQ(o.err, "");
    // Required items come first, then optional ones in brackets in table order; a wrapped line is
    // indented by the width of "usage: lanternslide-tool try ".
    EXPECT_EQ(o.out.rfind("usage: lanternslide-tool try --style N FILE [EXTRA] [-o OUT] [--step S]\n"
                          "                             [--seconds S]",
                          0),
              0u)
        << o.out;
    EXPECT_NE(o.out.find("\nTries the parser.\n"), std::string::npos);
    // An option with a default shows it after its help text, while the required --style and the
    // flag --json show none.
    EXPECT_NE(o.out.find("  --step S       the step (default 4)\n"), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("  --style N      the style\n"), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("  --json         as JSON\n"), std::string::npos) << o.out;
  }
}

TEST(ToolOptions, FailurePrintsOneLineAndExitsOne) {
  Values v;
  const OptionTable table = Table(v);
  testing::internal::CaptureStderr();
  // Fail reports errors that come after a successful parse: one prefixed line, no usage, and exit
  // code 1 rather than usage's 2.
  EXPECT_EQ(table.Fail("cannot write out.png"), 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "lanternslide-tool try: cannot write out.png\n");
}

}  // namespace
}  // namespace ls::tool
