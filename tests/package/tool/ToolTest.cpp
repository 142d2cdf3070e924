// pack and inspect as a person runs them: exit codes and messages.
#include <filesystem>

#include <gtest/gtest.h>

#include "tests/support/Sandbox.h"
#include "tests/support/Tool.h"

namespace ls {
namespace {

namespace fs = std::filesystem;

test::ProcessResult Tool(const test::Sandbox& dir, const std::string& args) {
  return test::Run(dir, test::Quote(test::ToolPath()) + " " + args);
}

int Lines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

class ToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(test::ToolPath())) GTEST_SKIP() << "lanternslide-tool is not built";
  }
};

TEST_F(ToolTest, PackAndInspectExitCodes) {
  test::Sandbox dir;
  test::WriteFile(dir.Path("a.jpg"), test::Noise(5000, 1));
  test::WriteFile(dir.Path("s.wav"), test::Noise(700, 2));
  test::WriteFile(dir.Path("p.ini"), "[Picture]\nImageCount=1\n[Pictures]\nFile0=a.jpg\nFile0Sound=s.wav\n");

  EXPECT_EQ(Tool(dir, "pack --help").exitCode, 0);
  EXPECT_EQ(Tool(dir, "inspect --help").exitCode, 0);
  EXPECT_EQ(Tool(dir, "pack").exitCode, 2);
  EXPECT_EQ(Tool(dir, "pack " + dir.Path("p.ini")).exitCode, 2);  // no -o
  EXPECT_EQ(Tool(dir, "inspect").exitCode, 2);
  EXPECT_EQ(Tool(dir, "inspect a b").exitCode, 2);

  const std::string out = dir.Path("Saver.scr");
  test::ProcessResult pack = Tool(dir, "pack " + dir.Path("p.ini") + " -o " + out + " --player /bin/true");
  EXPECT_EQ(pack.exitCode, 0) << pack.err;
  EXPECT_EQ(pack.err, "");
  test::ProcessResult inspect = Tool(dir, "inspect " + out + " --extract " + dir.Path("x"));
  EXPECT_EQ(inspect.exitCode, 0) << inspect.err;
  EXPECT_NE(inspect.out.find("picture 0"), std::string::npos);
  EXPECT_NE(inspect.out.find("sound of picture 0"), std::string::npos);
  EXPECT_EQ(test::ReadFile(dir.Path("x/Picture0.jpg")), test::Noise(5000, 1));
  EXPECT_EQ(test::ReadFile(dir.Path("x/PictureSound0.wav")), test::Noise(700, 2));

  test::ProcessResult bare = Tool(dir, "inspect /bin/true");
  EXPECT_EQ(bare.exitCode, 1);
  EXPECT_EQ(Lines(bare.err), 1) << bare.err;
  test::ProcessResult missing = Tool(dir, "pack " + dir.Path("none.ini") + " -o " + out + ".2 --player /bin/true");
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_EQ(Lines(missing.err), 1) << missing.err;
  EXPECT_FALSE(fs::exists(out + ".2"));
}

TEST_F(ToolTest, PackUsesThePlayerBesideTheTool) {
  const std::string player = std::string(LS_BINARY_DIR) + "/bin/lanternslide";
  if (!fs::exists(player)) GTEST_SKIP() << "the player is not built";
  test::Sandbox dir;
  test::WriteFile(dir.Path("p.ini"), "[Picture]\nImageCount=0\n");
  EXPECT_EQ(Tool(dir, "pack " + dir.Path("p.ini") + " -o " + dir.Path("S.scr")).exitCode, 0);
  const std::string whole = test::ReadFile(dir.Path("S.scr"));
  const std::string program = test::ReadFile(player);
  EXPECT_EQ(whole.substr(0, program.size()), program);
  EXPECT_EQ(Tool(dir, "inspect " + dir.Path("S.scr")).exitCode, 0);
}

}  // namespace
}  // namespace ls
