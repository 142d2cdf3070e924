// install and uninstall as a user runs them, with HOME and XDG_DATA_HOME in a
// sandbox: what lands where, what ~/.xscreensaver becomes and becomes again.
#include <filesystem>

#include <gtest/gtest.h>

#include "tests/support/Packages.h"
#include "tests/support/Tool.h"

namespace ls {
namespace {

namespace fs = std::filesystem;

// Counts newline characters, so a single message ending in a newline counts 1.
int Lines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

// mode one with selected 1 picks the disabled GL entry; the tests check that this choice comes
// back after uninstall.
const std::string kUserPrefs =
    "# XScreenSaver Preferences File\n"
    "mode:\t\tone\n"
    "selected:\t1\n"
    "programs:\t\t\t\t\t\t\t\t      \\\n"
    "\t\t\t\tmaze --root\t\t\t\t    \\n\\\n"
    "- GL: \t\t\t\tsuperquadrics --root\t\t\t    \\n\\\n"
    "\t\t\t\tattraction --root\t\t\t    \\n\n"
    "\npointerHysteresis:\t10\n";

class InstallTest : public test::SandboxTest {
 protected:
  void SetUp() override {
    // The tool runs as a separate process, so without its binary every test here is skipped.
    if (!fs::exists(test::ToolPath())) GTEST_SKIP() << "lanternslide-tool is not built";
    fs::create_directories(Home());
  }
  std::string Home() const { return box.Path("home"); }
  // Tool clears XDG_DATA_HOME, so the copy and the menu file are expected under HOME's
  // .local/share.
  std::string Data() const { return box.Path("home/.local/share"); }
  std::string Prefs() const { return Home() + "/.xscreensaver"; }
  std::string Copy(const std::string& file = "Lakes.scr") const {
    return Data() + "/lanternslide/screensavers/" + file;
  }
  // Runs the tool through the shell with HOME in the sandbox and XDG_DATA_HOME set empty; the
  // result carries the exit code and stderr.
  test::ProcessResult Tool(const std::string& args) {
    return test::Run(box, "HOME=" + test::Quote(Home()) + " XDG_DATA_HOME= " + test::Quote(test::ToolPath()) +
                              " " + args);
  }
  // A screensaver named `name` (GB18030 bytes allowed) behind `program`.
  std::string Saver(const std::string& file, const std::string& program, const std::string& name) {
    test::ScreensaverFile saver;
    saver.program = program;
    // The <, & and > here test the escaping of the system install's XML description.
    saver.readme = "Lakes at dawn <& dusk>";
    // The name goes into the settings as raw bytes, so its quotes and non-ASCII bytes reach the
    // tool untouched.
    saver.settings = "[CustomizeSettingDlg]\r\nScreensaverName=" + name + "\r\n";
    const std::string path = box.Path(file);
    saver.Write(path);
    return path;
  }
  // Every file below the sandbox's home.
  std::vector<std::string> HomeFiles() const {
    std::vector<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(Home()))
      out.push_back(fs::relative(e.path(), Home()).string());
    // Sorted, so comparing two snapshots does not depend on the order of directory iteration.
    std::sort(out.begin(), out.end());
    return out;
  }
};

TEST_F(InstallTest, RegistersFirstAndUninstallGivesEverythingBack) {
  test::WriteFile(Prefs(), kUserPrefs);
  // A file built for Windows: the program in front is not ours.
  const std::string file = Saver("Lakes.scr", "MZ\x90 a Windows player", "\"Lakes\" \xba\xfe");
  const test::ProcessResult first = Tool("install " + test::Quote(file));
  ASSERT_EQ(first.exitCode, 0) << first.err;
  // Installing a second time must still leave ours listed only once, as the exact comparison below
  // requires.
  const test::ProcessResult again = Tool("install " + test::Quote(file));
  ASSERT_EQ(again.exitCode, 0) << again.err;

  // The copy: this machine's player, then the package, executable.
  const std::string copy = test::ReadFile(Copy());
  const std::string player = test::ReadFile(test::PlayerPath());
  const std::string whole = test::ReadFile(file);
  // The package is whatever follows the front program's bytes; the copy must swap those bytes for
  // this machine's player.
  const std::string package = whole.substr(std::string("MZ\x90 a Windows player").size());
  EXPECT_EQ(copy, player + package);
  EXPECT_NE(fs::status(Copy()).permissions() & fs::perms::owner_exec, fs::perms::none);

  // Ours first once, selected; the name in UTF-8 without quotes; the rest kept.
  const std::string prefs = test::ReadFile(Prefs());
  const std::string ours = "\t\t\t\t\"Lakes 湖\"  " + Copy() + " --root  \\n\\\n";
  std::string expected = kUserPrefs;
  // 11 is the length of "selected:\t1". Ours, inserted first, becomes the selection, index 0.
  expected.replace(expected.find("selected:\t1"), 11, "selected:\t0");
  // Ours goes right after the programs: line, ahead of maze.
  expected.insert(expected.find("\t\t\t\tmaze"), ours);
  EXPECT_EQ(prefs, expected);

  const std::string menu = test::ReadFile(Data() + "/applications/lanternslide-Lakes.desktop");
  EXPECT_NE(menu.find("\nName=Lakes 湖 settings\n"), std::string::npos) << menu;
  // The menu entry starts the copy with /c.
  EXPECT_NE(menu.find("\nExec=" + Copy() + " /c\n"), std::string::npos) << menu;
  EXPECT_NE(menu.find("Type=Application\n"), std::string::npos) << menu;

  // The user chose attraction meanwhile (index 3 with ours first): that
  // choice stays, at its index without ours.
  std::string chosen = prefs;
  // Index 3 with ours first is attraction; once ours is removed the same entry sits at 2.
  chosen.replace(chosen.find("selected:\t0"), 11, "selected:\t3");
  test::WriteFile(Prefs(), chosen);
  ASSERT_EQ(Tool("uninstall " + test::Quote(file)).exitCode, 0);
  std::string back = kUserPrefs;
  back.replace(back.find("selected:\t1"), 11, "selected:\t2");
  EXPECT_EQ(test::ReadFile(Prefs()), back);
  // Uninstall removes the copy, its folders and the menu file, but the applications folder and the
  // prefs file remain.
  EXPECT_EQ(HomeFiles(), std::vector<std::string>({".local", ".local/share", ".local/share/applications",
                                                   ".xscreensaver"}));

  // Installed and uninstalled while ours stays chosen: the earlier choice
  // (the GL entry, index 1) returns.
  test::WriteFile(Prefs(), kUserPrefs);
  ASSERT_EQ(Tool("install " + test::Quote(file)).exitCode, 0);
  ASSERT_EQ(Tool("uninstall " + test::Quote(file)).exitCode, 0);
  // With ours still selected at uninstall, selected returns to 1, so the file matches the original
  // exactly.
  EXPECT_EQ(test::ReadFile(Prefs()), kUserPrefs);
}

TEST_F(InstallTest, ANewPrefsFileShowsOursOnlyAndGoesWithIt) {
  // The split literal stops the hex escape from swallowing the E, which is itself a hex digit.
  const std::string file = Saver("Lakes.scr", "\x7f" "ELF", "Lakes");
  ASSERT_EQ(Tool("install " + test::Quote(file)).exitCode, 0);
  const std::string prefs = test::ReadFile(Prefs());
  for (const char* line : {"\nmode:\t\tone\n", "\ncycle:\t\t0:00:00\n", "\nselected:\t0\n",
                           "\"Lakes\"  "})
    EXPECT_NE(prefs.find(line), std::string::npos) << line << " in\n" << prefs;
  ASSERT_EQ(Tool("uninstall " + test::Quote(file)).exitCode, 0);
  // A prefs file that install created is deleted again on uninstall.
  EXPECT_FALSE(fs::exists(Prefs()));
  EXPECT_FALSE(fs::exists(Copy()));
}

TEST_F(InstallTest, BadInputIsOneLineAndWritesNothing) {
  test::WriteFile(Prefs(), kUserPrefs);
  test::ScreensaverFile none;
  // marker 0 writes a file with no package, as the case label "no package" says.
  none.marker = 0;
  none.Write(box.Path("None.scr"));
  test::ScreensaverFile damaged;
  // The declared picture size runs far past the end of the file.
  damaged.settings = "[Picture]\r\nImageCount=1\r\n[Pictures]\r\nFile0DiskSize=99999999\r\n";
  damaged.Write(box.Path("Damaged.scr"));
  const std::string good = Saver("Good.scr", "\x7f" "ELF", "Good");
  struct Case {
    const char* what;
    std::string args;
    std::string before;  // shell run first
  } cases[] = {
      {"no package", "install " + test::Quote(box.Path("None.scr")), ""},
      {"damaged package", "install " + test::Quote(box.Path("Damaged.scr")), ""},
      {"missing file", "install " + test::Quote(box.Path("Missing.scr")), ""},
      // ~/.xscreensaver that cannot be replaced: a folder stands in its way.
      {"unwritable prefs", "install " + test::Quote(good), "mv " + Prefs() + " " + Prefs() + ".kept && mkdir " + Prefs()},
  };
  // The cases share one sandbox and run in order, and the last one moves the prefs file aside with
  // a folder in its place. Each case must exit 1, print one line, and leave the files under home
  // as they were.
  for (const Case& c : cases) {
    if (!c.before.empty()) {
      ASSERT_EQ(std::system(c.before.c_str()), 0);
    }
    const auto files = HomeFiles();
    const test::ProcessResult r = Tool(c.args);
    EXPECT_EQ(r.exitCode, 1) << c.what;
    EXPECT_EQ(Lines(r.err), 1) << c.what << ": " << r.err;
    EXPECT_EQ(HomeFiles(), files) << c.what;
  }
  // The failed install must not have touched the user's prefs, which were moved aside unchanged.
  EXPECT_EQ(test::ReadFile(Prefs() + ".kept"), kUserPrefs);
}

TEST_F(InstallTest, SystemInstallWritesTheSettingsAppsDescription) {
  const std::string file = Saver("Lakes.scr", "\x7f" "ELF", "Lakes & <Rivers>");
  const std::string root = box.Path("stage");
  // --root-dir makes the system install write below the stage folder instead of /.
  const test::ProcessResult r = Tool("install --system --root-dir " + test::Quote(root) + " " + test::Quote(file));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string xml = test::ReadFile(root + "/usr/share/xscreensaver/config/lakes.xml");
  // The config file name is lowercased, and &, < and > in the label are escaped.
  EXPECT_NE(xml.find("<screensaver name=\"lakes\" _label=\"Lakes &amp; &lt;Rivers&gt;\">"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<command arg=\"--root\"/>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<_description>\nLakes at dawn &lt;&amp; dusk&gt;\n  </_description>"), std::string::npos) << xml;
  const std::string program = root + "/usr/libexec/xscreensaver/Lakes";
  // The installed program begins with the package file's own front program bytes.
  EXPECT_EQ(test::ReadFile(program).substr(0, 4), "\x7f" "ELF");
  const std::string mate = test::ReadFile(root + "/usr/share/applications/screensavers/lanternslide-lakes.desktop");
  EXPECT_NE(mate.find("\nExec=" + program + " --root\n"), std::string::npos) << mate;
  EXPECT_NE(mate.find("\nCategories=Screensaver;\n"), std::string::npos) << mate;

  // A system uninstall under the same root removes the program and the config file.
  ASSERT_EQ(Tool("uninstall --system --root-dir " + test::Quote(root) + " " + test::Quote(file)).exitCode, 0);
  EXPECT_FALSE(fs::exists(program));
  EXPECT_FALSE(fs::exists(root + "/usr/share/xscreensaver/config/lakes.xml"));
}

}  // namespace
}  // namespace ls
