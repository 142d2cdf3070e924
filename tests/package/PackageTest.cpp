/*
 * Packs a project into a screensaver file and reads it back through every reader: the Project
 * helper writes media with distinct bytes and a project file naming them, and PackScreensaver
 * appends them behind a small player. InspectPackage, ExtractPackageBlocks, ExtractShowPackage,
 * ReadPreviewPackage and ReadDialogPackage then each check the same bytes, names and layout: media
 * blocks front to back, then settings, a four-byte length and a four-byte marker. HandPackage
 * builds packages byte by byte so bad sizes, lengths and types can be fed in, and the tests check
 * where reading stops and that nothing lands outside the show's own working folder. Further tests
 * cover working-folder lifetime, instance locks, OutputFile::CreateNew and packing errors.
 */
#include "package/Package.h"

#include <filesystem>
#include <map>

#include <gtest/gtest.h>
#include <unistd.h>

#include "package/PackageLayout.h"
#include "package/PackageWriter.h"
#include "platform/files/Files.h"
#include "tests/support/Sandbox.h"

namespace ls {
namespace {

namespace fs = std::filesystem;
using test::Noise;
using test::ReadFile;
using test::WriteFile;

// A project folder: media files with distinct contents and a project file
// naming them, packed onto a small stand-in player.
class Project {
 public:
  // The player is a short header plus 777 noise bytes; tests compare the front of a packed file
  // with it, so it must not change between packing and reading.
  explicit Project(const test::Sandbox& dir) : dir_(dir) {
    fs::create_directories(dir.Path("media"));
    player_ = dir.Path("player");
    WriteFile(player_, "#!player\n" + Noise(777, 1));
  }
  // Creates media/<name> with `size` bytes and returns its path.
  std::string Medium(const std::string& name, size_t size) {
    const std::string path = dir_.Path("media/" + name);
    // The seed grows with the number of media already made, so two media of equal size still get
    // different bytes and a block read from the wrong place cannot pass a comparison.
    contents_[path] = Noise(size, static_cast<uint32_t>(contents_.size() + 100));
    WriteFile(path, contents_[path]);
    return path;
  }
  // at() throws for a path that did not come from Medium, so a test naming the wrong source fails
  // loudly instead of comparing against an empty string.
  const std::string& Content(const std::string& path) { return contents_.at(path); }
  // Every call rewrites the same project.ini and Saver.scr, so a second Pack in one test replaces
  // the first package.
  std::string Pack(const std::string& projectText) {
    const std::string project = dir_.Path("project.ini");
    WriteFile(project, projectText);
    const std::string out = dir_.Path("Saver.scr");
    PackScreensaver(project, player_, out);
    return out;
  }
  const std::string& Player() const { return player_; }

 private:
  // Held by reference: a Project must not outlive the Sandbox it was built on.
  const test::Sandbox& dir_;
  std::string player_;
  std::map<std::string, std::string> contents_;
};

// settingsPath joins the working folder and file name with a backslash (see the show checks
// below), so it goes through NativePath before it is opened.
std::string ExtractedSettings(const ShowPackage& p) { return ReadFile(NativePath(p.settingsPath)); }

TEST(PackageTest, RoundTripGivesEveryBlockByteForByte) {
  test::Sandbox dir;
  Project project(dir);
  const std::string preview = project.Medium("preview.jpg", 3000);
  const std::string banner = project.Medium("banner.gif", 2000);
  const std::string readme = project.Medium("readme.txt", 500);
  const std::string music1 = project.Medium("one.ogg", 5000);
  const std::string music2 = project.Medium("two.mp3", 4000);
  const std::string background = project.Medium("bg.bmp", 2500);
  const std::string splash = project.Medium("splash.jpeg", 1500);
  const std::string pic0 = project.Medium("p0.jpg", 2100);
  const std::string snd0 = project.Medium("s0.wav", 900);
  const std::string pic1 = project.Medium("p1.JPG", 2200);
  // Most media are named by full path; the readme is named relative to the sandbox, and the
  // extraction below shows that it still resolves.
  const std::string out = project.Pack(
      "[CustomizePreviewDlg]\nPreviewImage=" + preview + "\nPreviewLink=http://x/\n"
      "[CustomizeSettingDlg]\nBannerFile=" + banner + "\nTxtFile=media/readme.txt\nScreensaverName=Lakes\n"
      "[Music]\nMusicCount=2\n[Musics]\nMusic1=" + music1 + "\nMusic2=" + music2 + "\n"
      "[Background]\nBackgroundMod=2\nBackgroundImage=" + background + "\n"
      "[Splash]\nSplashScreenImage=" + splash + "\n"
      "[Picture]\nImageCount=2\n[Pictures]\nFile0=" + pic0 + "\nFile0Sound=" + snd0 +
      "\nFile0Caption=Morning\nFile1=" + pic1 + "\n");
  // Packing only appends: the output starts with the player's bytes unchanged.
  EXPECT_EQ(ReadFile(out).substr(0, ReadFile(project.Player()).size()), ReadFile(project.Player()));

  // The settings inside name sizes and types, not paths; other keys are kept.
  const PackageLayout layout = InspectPackage(out);
  // The streamed message is evaluated only when the expectation fails, so front() is reached only
  // when problems is not empty.
  EXPECT_TRUE(layout.problems.empty()) << layout.problems.front();
  const std::string extractDir = dir.Path("extract");
  // Ten media blocks plus the settings file: preview, banner, readme, two musics, background,
  // splash, two pictures and one picture sound.
  EXPECT_EQ(ExtractPackageBlocks(out, layout, extractDir), 11);
  const IniFile settings(extractDir + "/screensaversetup.ini");
  // Path keys become size and type keys, and the key names differ by role: File0DiskSize for
  // pictures, FileSound0Type for picture sounds, Music2Size for music, TxtFileDiskSize for the
  // readme.
  EXPECT_EQ(settings.ReadInteger("Pictures", "File0DiskSize", 0), 2100);
  // The type keeps the source extension's case, so p1.JPG gives .JPG.
  EXPECT_EQ(settings.ReadString("Pictures", "File1Type", ""), ".JPG");
  EXPECT_EQ(settings.ReadString("Pictures", "FileSound0Type", ""), ".wav");
  EXPECT_EQ(settings.ReadInteger("Musics", "Music2Size", 0), 4000);
  EXPECT_EQ(settings.ReadInteger("CustomizeSettingDlg", "TxtFileDiskSize", 0), 500);
  EXPECT_EQ(settings.ReadString("Pictures", "File0Caption", ""), "Morning");
  EXPECT_EQ(settings.ReadString("CustomizePreviewDlg", "PreviewLink", ""), "http://x/");
  EXPECT_FALSE(settings.ValueExists("Pictures", "File0"));
  EXPECT_FALSE(settings.ValueExists("Pictures", "File0Sound"));
  EXPECT_FALSE(settings.ValueExists("Musics", "Music1"));
  EXPECT_FALSE(settings.ValueExists("CustomizeSettingDlg", "TxtFile"));
  // The project file had no [Identify] section, yet packing writes a non-empty Id.
  EXPECT_FALSE(settings.ReadString("Identify", "Id", "").empty());

  // Extracted names come from the block's role and number plus the source extension; the source's
  // own name is dropped.
  const std::pair<const char*, std::string> expected[] = {
      {"preview.jpg", preview},     {"banner.gif", banner}, {"readme.txt", readme},
      {"Music1.ogg", music1},       {"Music2.mp3", music2}, {"background.bmp", background},
      {"splash.jpeg", splash},      {"Picture0.jpg", pic0}, {"PictureSound0.wav", snd0},
      {"Picture1.JPG", pic1}};
  for (const auto& [name, source] : expected)
    EXPECT_EQ(ReadFile(extractDir + "/" + name), project.Content(source)) << name;

  // The show extracts the same bytes to the working folder's paths.
  const ShowPackage show = ExtractShowPackage(out, [](const IniFile&) { return true; });
  EXPECT_FALSE(show.stoppedOnBadBlock) << show.stopReason;
  // Inside a folder of the player's own in the temporary folder.
  ASSERT_TRUE(show.folder);
  // rfind with position 0 is a prefix test: the folder must sit directly in the sandbox's
  // temporary folder and start with the player's prefix.
  EXPECT_EQ(show.folder->Path().rfind(dir.TempFolder() + "lanternslide-", 0), 0u) << show.folder->Path();
  // The path is joined without a separator, so folder->Path() must already end in one.
  const std::string wf = show.folder->Path() + "screensavertempdirectory";
  EXPECT_EQ(show.workingFolder, wf);
  // Only the settings path uses a backslash; the media paths below use forward slashes.
  EXPECT_EQ(show.settingsPath, wf + "\\screensaversetup.ini");
  EXPECT_EQ(ExtractedSettings(show), ReadFile(extractDir + "/screensaversetup.ini"));
  // Each role goes into its own subfolder: musics, background, splash and pictures.
  EXPECT_EQ(show.media.musicFiles, (std::vector<std::string>{wf + "/musics/Music1.ogg", wf + "/musics/Music2.mp3"}));
  EXPECT_EQ(show.media.backgroundImage, wf + "/background/background.bmp");
  EXPECT_EQ(show.media.splashImage, wf + "/splash/splash.jpeg");
  ASSERT_EQ(show.media.pictures.size(), 2u);
  EXPECT_EQ(show.media.pictures[0].file, wf + "/pictures/Picture0.jpg");
  EXPECT_EQ(show.media.pictures[0].sound, wf + "/pictures/PictureSound0.wav");
  // Picture 1 had no sound in the project, so its sound stays empty and no file is made for it.
  EXPECT_EQ(show.media.pictures[1].sound, "");
  EXPECT_EQ(ReadFile(show.media.musicFiles[1]), project.Content(music2));
  EXPECT_EQ(ReadFile(show.media.backgroundImage), project.Content(background));
  EXPECT_EQ(ReadFile(show.media.splashImage), project.Content(splash));
  EXPECT_EQ(ReadFile(show.media.pictures[0].file), project.Content(pic0));
  EXPECT_EQ(ReadFile(show.media.pictures[0].sound), project.Content(snd0));
  EXPECT_EQ(ReadFile(show.media.pictures[1].file), project.Content(pic1));
  // The preview, banner and readme never go to disk in the show.
  for (const char* sub : {"musics", "background", "splash", "pictures"}) EXPECT_TRUE(fs::is_directory(wf + "/" + sub));

  // Preview and settings dialog take their blocks from memory.
  const auto previewPackage = ReadPreviewPackage(out);
  ASSERT_TRUE(previewPackage);
  ASSERT_TRUE(previewPackage->previewImage);
  EXPECT_EQ(std::string(previewPackage->previewImage->begin(), previewPackage->previewImage->end()),
            project.Content(preview));
  EXPECT_EQ(previewPackage->preview.PreviewImageType, ".jpg");
  const auto dialog = ReadDialogPackage(out);
  ASSERT_TRUE(dialog);
  ASSERT_TRUE(dialog->bannerImage && dialog->readme);
  EXPECT_EQ(std::string(dialog->bannerImage->begin(), dialog->bannerImage->end()), project.Content(banner));
  EXPECT_EQ(dialog->dialog.BannerFileType, ".gif");
  EXPECT_EQ(dialog->dialog.ScreensaverName, "Lakes");
  // The extracted files stay in place while show.folder is still held.
  EXPECT_TRUE(fs::exists(NativePath(show.media.pictures[0].file)));
}

// With only preview, banner, readme and pictures, the bytes after the player are exactly the five
// media sizes, the settings and the 8-byte trailer.
TEST(PackageTest, WithoutMediaTheSizesAddUpToThePackage) {
  test::Sandbox dir;
  Project project(dir);
  const std::string preview = project.Medium("pv.jpg", 100);
  const std::string banner = project.Medium("bn.jpg", 200);
  const std::string readme = project.Medium("rd.txt", 300);
  const std::string p0 = project.Medium("a.jpg", 400);
  const std::string p1 = project.Medium("b.jpg", 500);
  const std::string out = project.Pack(
      "[CustomizePreviewDlg]\nPreviewImage=" + preview + "\n[CustomizeSettingDlg]\nBannerFile=" + banner +
      "\nTxtFile=" + readme + "\n[Picture]\nImageCount=2\n[Pictures]\nFile0=" + p0 + "\nFile1=" + p1 + "\n");
  const std::string whole = ReadFile(out);
  const size_t playerSize = ReadFile(project.Player()).size();
  const PackageLayout layout = InspectPackage(out);
  ASSERT_TRUE(layout.problems.empty());
  // packageStart equals the player's size, so the first block begins right where the player ends.
  EXPECT_EQ(layout.packageStart, static_cast<int64_t>(playerSize));
  // Front to back: picture 1, picture 0, readme, banner, preview, settings, length, marker.
  size_t at = playerSize;
  // Blocks go in reverse of the settings order: the last picture is frontmost and the preview sits
  // just before the settings.
  for (const std::string* m : {&p1, &p0, &readme, &banner, &preview}) {
    EXPECT_EQ(whole.substr(at, project.Content(*m).size()), project.Content(*m));
    at += project.Content(*m).size();
  }
  // After the media, what is left minus the 8 trailer bytes is the settings block, e.g. player +
  // 500 + 400 + 300 + 200 + 100, then settings, then length and marker.
  EXPECT_EQ(static_cast<int64_t>(whole.size() - at - 8), layout.settingsLength);
  EXPECT_EQ(layout.settingsLength + 100 + 200 + 300 + 400 + 500,
            static_cast<int64_t>(whole.size() - playerSize - 8));
  // The marker is the value 1 as four little-endian bytes at the very end.
  EXPECT_EQ(whole.substr(whole.size() - 4), std::string("\x01\0\0\0", 4));
}

// 120 pictures are packed but a show reads at most 99; picture i has 10 + i bytes, so each has a
// different size.
TEST(PackageTest, OnlyTheFirst99Of120PicturesAreRead) {
  test::Sandbox dir;
  Project project(dir);
  std::string text = "[Picture]\nImageCount=120\n[Pictures]\n";
  std::vector<std::string> pictures;
  for (int i = 0; i < 120; ++i) {
    pictures.push_back(project.Medium("p" + std::to_string(i) + ".jpg", 10 + static_cast<size_t>(i)));
    text += "File" + std::to_string(i) + "=" + pictures.back() + "\n";
  }
  const std::string splash = project.Medium("s.gif", 64);
  text += "[Splash]\nSplashScreenImage=" + splash + "\n";
  const std::string out = project.Pack(text);

  const PackageLayout layout = InspectPackage(out);
  EXPECT_TRUE(layout.problems.empty());
  // The pictures past the show's limit are counted, 120 - 99 = 21, but they are not reported as
  // problems.
  EXPECT_EQ(layout.unreadPictures, 21);
  EXPECT_EQ(layout.packageStart, static_cast<int64_t>(ReadFile(project.Player()).size()));

  // A null callback is allowed.
  const ShowPackage show = ExtractShowPackage(out, nullptr);
  EXPECT_FALSE(show.stoppedOnBadBlock);
  ASSERT_EQ(show.media.pictures.size(), 99u);
  EXPECT_EQ(ReadFile(show.media.pictures[0].file), project.Content(pictures[0]));
  EXPECT_EQ(ReadFile(show.media.pictures[98].file), project.Content(pictures[98]));
  EXPECT_EQ(ReadFile(show.media.splashImage), project.Content(splash));
  // Picture 99 and later are never written to the working folder.
  EXPECT_FALSE(fs::exists(show.workingFolder + "/pictures/Picture99.jpg"));
}

TEST(PackageTest, EmptyTypeGivesAFileWithoutExtension) {
  test::Sandbox dir;
  Project project(dir);
  std::string text = "[Picture]\nImageCount=4\n[Pictures]\n";
  std::vector<std::string> media;
  for (int i = 0; i < 4; ++i) {
    // The fourth medium has no extension, so its block type is empty.
    media.push_back(project.Medium(i == 3 ? "noext" : "p" + std::to_string(i) + ".gif", 50));
    text += "File" + std::to_string(i) + "=" + media.back() + "\n";
  }
  const std::string out = project.Pack(text);
  const ShowPackage show = ExtractShowPackage(out, nullptr);
  ASSERT_EQ(show.media.pictures.size(), 4u);
  // An empty type gives a name with no extension at all, not a trailing dot.
  EXPECT_EQ(show.media.pictures[3].file, show.workingFolder + "/pictures/Picture3");
  EXPECT_EQ(ReadFile(show.media.pictures[3].file), project.Content(media[3]));
  EXPECT_EQ(ReadFile(show.media.pictures[2].file), project.Content(media[2]));
}

TEST(PackageTest, BackgroundIsPassedOverForAUserWithoutBackgrounds) {
  test::Sandbox dir;
  Project project(dir);
  const std::string music = project.Medium("m.ogg", 321);
  const std::string background = project.Medium("bg.jpg", 4096);
  const std::string splash = project.Medium("sp.jpg", 777);
  const std::string pic = project.Medium("p.jpg", 555);
  const std::string out = project.Pack(
      "[Identify]\nId=build-1\n[Music]\nMusicCount=1\n[Musics]\nMusic1=" + music +
      "\n[Background]\nBackgroundMod=2\nBackgroundImage=" + background +
      "\n[Splash]\nSplashScreenImage=" + splash + "\n[Picture]\nImageCount=1\n[Pictures]\nFile0=" + pic + "\n");
  // The user turned backgrounds off in the settings dialog.
  WriteFile(UserSettingsPath(out), "[Identify]\nId=build-1\n[UserSetting]\nUserShowBackground=0\n");

  int asked = 0;
  // The callback sees the package settings, and its result decides whether the background block is
  // written.
  const ShowPackage show = ExtractShowPackage(out, [&](const IniFile& settings) {
    ++asked;
    EXPECT_EQ(ReadPackageId(settings), "build-1");
    return ChoosePreferences(settings, UserSettingsPath(out)).prefs.UserShowBackground;
  });
  // The callback is asked exactly once per extraction.
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(show.stoppedOnBadBlock);
  EXPECT_EQ(show.media.backgroundImage, "");
  // The background folder is still made but left empty, and the blocks read after the skipped
  // background are still in the right place.
  EXPECT_TRUE(fs::is_empty(show.workingFolder + "/background"));
  EXPECT_EQ(ReadFile(show.media.splashImage), project.Content(splash));
  EXPECT_EQ(ReadFile(show.media.pictures[0].file), project.Content(pic));
  EXPECT_EQ(ReadFile(show.media.musicFiles[0]), project.Content(music));

  // Without BackgroundMod 2 the background is not packed at all.
  const std::string plain = project.Pack("[Background]\nBackgroundMod=1\nBackgroundImage=" + background +
                                         "\n[Splash]\nSplashScreenImage=" + splash + "\n");
  const PackageLayout layout = InspectPackage(plain);
  EXPECT_TRUE(layout.problems.empty());
  EXPECT_EQ(layout.blocks.size(), 2u);  // settings and splash
}

TEST(PackageTest, EveryShowHasAWorkingFolderOfItsOwnAndAbandonedOnesGo) {
  test::Sandbox dir;
  Project project(dir);
  const std::string out = project.Pack("[Picture]\nImageCount=0\n");
  // An abandoned folder like one a player leaves behind; extraction is expected to remove it.
  const std::string abandoned = dir.PlantAbandonedPlayerFolder();
  // Another player that runs: its folder is locked and stays.
  const std::unique_ptr<WorkFolder> running = WorkFolder::Create(1000);
  WriteFile(running->Path() + "mine.txt", "in use");

  ShowPackage show = ExtractShowPackage(out, nullptr);
  ASSERT_TRUE(show.folder);
  EXPECT_FALSE(fs::exists(abandoned));
  EXPECT_EQ(ReadFile(running->Path() + "mine.txt"), "in use");
  EXPECT_NE(show.folder->Path(), running->Path());
  EXPECT_TRUE(fs::exists(show.workingFolder + "/screensaversetup.ini"));
  EXPECT_EQ(dir.WorkingFolders().size(), 1u);  // the running player's has none

  // The show's end removes its folder with everything in it, and only it.
  const std::string own = show.folder->Path();
  // Dropping the WorkFolder removes its folder with all contents, while the other player's folder
  // survives.
  show.folder.reset();
  EXPECT_FALSE(fs::exists(own));
  EXPECT_TRUE(fs::exists(running->Path() + "mine.txt"));
}

// Another user of a shared temporary folder plants what an older player
// would have written through: the fixed working folder with links in it, and
// a player's folder of their own. The show writes through none of it.
TEST(PackageTest, AHostileTemporaryFolderIsNeverWrittenThrough) {
  test::Sandbox dir;
  Project project(dir);
  const std::string picture = project.Medium("p.jpg", 300);
  const std::string out = project.Pack("[Picture]\nImageCount=1\n[Pictures]\nFile0=" + picture + "\n");
  const std::string victim = dir.WriteFile("home/victim.txt", std::string_view("precious"));
  fs::create_directories(dir.Path("home/victimdir"));
  // A fixed-name working folder with links at the pictures folder and settings file; following
  // either would write into the victim's files.
  fs::create_directories(dir.TempFolder() + "screensavertempdirectory");
  fs::create_symlink(dir.Path("home/victimdir"), dir.TempFolder() + "screensavertempdirectory/pictures");
  fs::create_symlink(victim, dir.TempFolder() + "screensavertempdirectory/screensaversetup.ini");
  // Another player folder with a link standing where the picture file would go.
  const std::string theirs = dir.PlantAbandonedPlayerFolder("lanternslide-theirs");
  fs::remove(theirs + "/screensavertempdirectory/pictures/Picture0.bmp");
  fs::create_symlink(victim, theirs + "/screensavertempdirectory/pictures/Picture0.jpg");
  // chown succeeds only with enough rights; when it fails, the ownership check below is skipped.
  const bool otherOwner = ::chown(theirs.c_str(), 65534, 65534) == 0;  // nobody's, where we may

  const ShowPackage show = ExtractShowPackage(out, nullptr);
  ASSERT_TRUE(show.folder);
  EXPECT_EQ(ReadFile(show.media.pictures.at(0).file), project.Content(picture));
  // The victim file and folder are unchanged: the show wrote only inside a fresh folder of its
  // own.
  EXPECT_EQ(ReadFile(victim), "precious");
  EXPECT_TRUE(fs::is_empty(dir.Path("home/victimdir")));
  // Someone else's folder is not ours to remove, locked or not.
  if (otherOwner) {
    EXPECT_TRUE(fs::exists(theirs));
  }
}

TEST(PackageTest, WorkingFilesAreNeverWrittenThroughWhatIsAlreadyThere) {
  test::Sandbox dir;
  const std::string victim = dir.WriteFile("victim.txt", std::string_view("precious"));
  const std::string link = dir.Path("link");
  fs::create_symlink(victim, link);
  // CreateNew refuses both a link and an existing file, so it never opens a path that is already
  // there.
  EXPECT_FALSE(OutputFile::CreateNew(link));
  EXPECT_FALSE(OutputFile::CreateNew(victim));
  EXPECT_EQ(ReadFile(victim), "precious");
  const std::string fresh = dir.Path("fresh");
  // Only a path that does not exist yet gives a file; Write and Close both report success.
  auto file = OutputFile::CreateNew(fresh);
  ASSERT_TRUE(file);
  EXPECT_TRUE(file->Write("new", 3) && file->Close());
  EXPECT_EQ(ReadFile(fresh), "new");
}

TEST(PackageTest, NoRoomForTheBlocksIsOneClearError) {
  test::Sandbox dir;
  try {
    // Asking for far more room than any folder has throws FolderError instead of returning null.
    WorkFolder::Create(UINT64_MAX / 2);
    FAIL() << "a folder without room was made";
  } catch (const FolderError& e) {
    EXPECT_NE(std::string(e.what()).find("no temporary folder has room"), std::string::npos) << e.what();
  }
  // A failed Create leaves no working folder behind.
  EXPECT_TRUE(dir.WorkingFolders().empty());
}

TEST(PackageTest, AnInstanceLockIsHeldByOneAtATime) {
  test::Sandbox dir;
  std::unique_ptr<InstanceLock> first = InstanceLock::TryTake("test-sound");
  ASSERT_TRUE(first);
  // While the first lock is held, a second take of the same name fails, but another name succeeds.
  EXPECT_FALSE(InstanceLock::TryTake("test-sound"));
  EXPECT_TRUE(InstanceLock::TryTake("test-other"));
  // A name containing a path component is refused outright.
  EXPECT_FALSE(InstanceLock::TryTake("../escape"));
  // Releasing the lock lets the same name be taken again.
  first.reset();
  EXPECT_TRUE(InstanceLock::TryTake("test-sound"));
}

TEST(PackageTest, AFileWithoutPackageIsReadByNoReader) {
  test::Sandbox dir;
  const std::string player = dir.Path("bare");
  // Noise bytes at the end of the file do not form marker 1, so the file holds no package.
  WriteFile(player, Noise(5000, 9));  // its last bytes are no marker 1
  ASSERT_NE(ReadPackageMarker(player), kPackageMarker);
  const ShowPackage show = ExtractShowPackage(player, nullptr);
  EXPECT_TRUE(show.stoppedOnBadBlock);
  EXPECT_EQ(show.workingFolder, "");
  // With no package, no working folder is made or left behind.
  EXPECT_TRUE(fs::is_empty(dir.TempFolder()));  // nothing left in the temporary folder
  EXPECT_FALSE(ReadPreviewPackage(player));
  EXPECT_FALSE(ReadDialogPackage(player));
  EXPECT_FALSE(InspectPackage(player).problems.empty());
  // A missing file reads as marker 0.
  EXPECT_EQ(ReadPackageMarker(dir.Path("missing")), 0u);
}

// A package assembled by hand: media blocks front to back, then settings.
std::string HandPackage(const std::string& front, const std::string& settings, uint32_t length) {
  // Layout: front bytes, settings, length as four little-endian bytes, then marker 1. For example,
  // a length of 300 is written as 0x2C, 0x01, 0, 0.
  std::string bytes = front + settings;
  // The length is a separate argument so a test can write one that does not match the settings.
  for (uint32_t v : {length, 1u})
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>((v >> (8 * i)) & 0xFF);
  return bytes;
}

// Every file below `root`, relative to it.
std::vector<std::string> FilesBelow(const std::string& root) {
  // Only regular files count, so empty role folders do not show up; sorting makes the list
  // comparable.
  std::vector<std::string> files;
  for (auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file()) files.push_back(fs::relative(e.path(), root).string());
  std::sort(files.begin(), files.end());
  return files;
}

TEST(PackageTest, BadSizesStopTheReadingAtThatBlock) {
  struct Case {
    const char* name;
    const char* keys;      // [Pictures] keys after File0 (which is good)
    const char* stopsAt;   // words the reason must contain
  };
  const Case cases[] = {
      {"negative size", "File1DiskSize=-5\nFile1Type=.jpg\n", "picture 1: negative size -5"},
      {"size past the start", "File1DiskSize=99999999\nFile1Type=.jpg\n",
       "picture 1: size 99999999 reaches before the start of the file"},
      {"negative sound", "FileSound0DiskSize=-1\n", "sound of picture 0: negative size"},
  };
  // Picture 0 is good, picture 1 is bad and picture 2 is good; the reading must stop at picture 1
  // and never reach picture 2.
  for (const auto& c : cases) {
    test::Sandbox dir;
    const std::string pic0 = Noise(300, 3);
    const std::string settings = std::string("[Picture]\nImageCount=3\n[Pictures]\nFile0DiskSize=300\nFile0Type=.jpg\n") +
                                 c.keys + "File2DiskSize=10\nFile2Type=.jpg\n";
    const std::string path = dir.Path("bad.scr");
    // The front is 40 noise bytes standing in for a program, then picture 0's 300 bytes; there are
    // no bytes for picture 1 or 2.
    WriteFile(path, HandPackage(Noise(40, 1) + pic0, settings, static_cast<uint32_t>(settings.size())));

    const ShowPackage show = ExtractShowPackage(path, nullptr);
    EXPECT_TRUE(show.stoppedOnBadBlock) << c.name;
    EXPECT_NE(show.stopReason.find(c.stopsAt), std::string::npos) << c.name << ": " << show.stopReason;
    // The picture list still has ImageCount entries, but only the ones read before the stop name a
    // written file.
    ASSERT_EQ(show.media.pictures.size(), 3u) << c.name;
    EXPECT_EQ(ReadFile(show.media.pictures[0].file), pic0) << c.name;  // read before: usable
    EXPECT_EQ(FilesBelow(show.workingFolder),
              (std::vector<std::string>{"pictures/Picture0.jpg", "screensaversetup.ini"}))
        << c.name;
    // The same bad sizes show up as problems in InspectPackage.
    EXPECT_FALSE(InspectPackage(path).problems.empty()) << c.name;
  }
}

TEST(PackageTest, SettingsLengthPastTheStartStopsBeforeAnyBlock) {
  test::Sandbox dir;
  const std::string settings = "[Picture]\nImageCount=1\n[Pictures]\nFile0DiskSize=4\nFile0Type=.jpg\n";
  const std::string path = dir.Path("bad.scr");
  // A settings length far beyond the file puts the settings start before the file's start, so
  // nothing can be read.
  WriteFile(path, HandPackage("abcd", settings, 0x7FFFFFF0u));
  const ShowPackage show = ExtractShowPackage(path, nullptr);
  EXPECT_TRUE(show.stoppedOnBadBlock);
  EXPECT_NE(show.stopReason.find("settings block"), std::string::npos);
  EXPECT_TRUE(show.media.pictures.empty());
  // No settings file and no media are written, and the preview and dialog readers refuse the file.
  EXPECT_EQ(FilesBelow(show.workingFolder), std::vector<std::string>{});
  EXPECT_FALSE(ReadPreviewPackage(path));
  EXPECT_FALSE(ReadDialogPackage(path));
  EXPECT_FALSE(InspectPackage(path).problems.empty());
}

TEST(PackageTest, UnsafeTypesArePassedOverAndNothingLeavesTheWorkingFolder) {
  test::Sandbox dir;
  const std::string pic0 = Noise(64, 4);
  const std::string pic1 = Noise(32, 5);
  const std::string pic2 = Noise(16, 6);
  const std::string splash = Noise(8, 7);
  // The splash and picture 1 types contain separators and "..", so writing them as names could
  // leave the working folder.
  const std::string settings =
      "[Splash]\nSplashDiskSize=8\nSplashScreenImageType=/../../../splash-escaped\n"
      "[Picture]\nImageCount=3\n[Pictures]\nFile0DiskSize=64\nFile0Type=.jpg\n"
      "File1DiskSize=32\nFile1Type=\\..\\..\\picture-escaped\nFile2DiskSize=16\nFile2Type=.png\n";
  const std::string path = dir.Path("bad.scr");
  // Front to back: picture 2, picture 1, picture 0, splash.
  WriteFile(path, HandPackage(pic2 + pic1 + pic0 + splash, settings, static_cast<uint32_t>(settings.size())));
  const ShowPackage show = ExtractShowPackage(path, nullptr);
  // An unsafe type passes the block over but does not stop the reading.
  EXPECT_FALSE(show.stoppedOnBadBlock) << show.stopReason;
  EXPECT_EQ(show.media.splashImage, "");
  ASSERT_EQ(show.media.pictures.size(), 3u);
  // A passed-over picture keeps a name with no extension, but no file is made for it.
  EXPECT_EQ(show.media.pictures[1].file, show.workingFolder + "/pictures/Picture1");  // names no file
  EXPECT_FALSE(fs::exists(show.media.pictures[1].file));
  // The blocks after the unsafe ones are still found at the right place.
  EXPECT_EQ(ReadFile(show.media.pictures[0].file), pic0);
  EXPECT_EQ(ReadFile(show.media.pictures[2].file), pic2);
  EXPECT_EQ(FilesBelow(show.workingFolder),
            (std::vector<std::string>{"pictures/Picture0.jpg", "pictures/Picture2.png", "screensaversetup.ini"}));
  // Nothing escaped: beside the package there is only the player's folder.
  const std::string own = fs::relative(show.folder->Path(), dir.Path()).string();
  // Every file in the sandbox is the package or lies under the show's own folder.
  for (const std::string& f : FilesBelow(dir.Path() + "/"))
    EXPECT_TRUE(f == "bad.scr" || f.rfind(own, 0) == 0) << f;
  const PackageLayout layout = InspectPackage(path);
  // InspectPackage reports one problem for each of the two unsafe types.
  EXPECT_EQ(layout.problems.size(), 2u);
  const std::string extractDir = dir.Path("x");
  EXPECT_EQ(ExtractPackageBlocks(path, layout, extractDir), 3);  // settings, picture 0, picture 2
}

TEST(PackageTest, SafeTypeTable) {
  // Allowed here: an empty type, a type with no dot, and a type of up to 16 characters.
  for (const char* good : {"", ".jpg", ".JPEG", ".mp3", "x", ".0123456789abcde"})
    EXPECT_TRUE(IsSafeBlockType(good)) << good;
  // Refused: separators, "..", control characters including newline and DEL, and the 17-character
  // type.
  for (const char* bad : {"/x", "\\x", "..", ".a..b", ".jpg\n", "\x01", ".0123456789abcdef", "a\x7f"})
    EXPECT_FALSE(IsSafeBlockType(bad)) << bad;
}

TEST(PackageTest, CopyBufferBoundsMemoryNotTheBlock) {
  // A block many times the buffer arrives whole through a 4 KiB buffer.
  test::Sandbox dir;
  // One MiB through a 4096-byte buffer: the block is copied in pieces, and the whole block never
  // has to sit in memory.
  const std::string big = Noise(1 << 20, 11);
  const std::string settings = "[Splash]\nSplashDiskSize=1048576\nSplashScreenImageType=.bin\n";
  const std::string path = dir.Path("big.scr");
  WriteFile(path, HandPackage("program" + big, settings, static_cast<uint32_t>(settings.size())));
  // The calls must come in order: marker, then settings block, then media blocks backwards.
  PackageReader reader(path, 4096);
  ASSERT_EQ(reader.ReadMarker(), kPackageMarker);
  ASSERT_TRUE(reader.ReadSettingsBlock());
  EXPECT_TRUE(reader.ReadToFile(1 << 20, dir.Path("out.bin"), "splash image"));
  // Position moves back to each block's start; after the 1 MiB block it sits at 7, the length of
  // "program".
  EXPECT_EQ(reader.Position(), 7);
  EXPECT_EQ(ReadFile(dir.Path("out.bin")), big);
  // A write that fails leaves no partial file and the reading goes on.
  EXPECT_FALSE(reader.ReadToFile(7, dir.Path("no/such/folder/x"), "rest"));
  EXPECT_FALSE(reader.Stopped());
  // Even after a failed write the position still moves back past the block, to 0, so later blocks
  // stay aligned.
  EXPECT_EQ(reader.Position(), 0);
}

TEST(PackageTest, PackReportsWhatItCannotDo) {
  test::Sandbox dir;
  Project project(dir);
  // A missing project file throws PackError.
  EXPECT_THROW(PackScreensaver(dir.Path("none.ini"), project.Player(), dir.Path("o")), PackError);
  WriteFile(dir.Path("p.ini"), "[Picture]\nImageCount=1\n[Pictures]\nFile0=" + dir.Path("gone.jpg") + "\n");
  try {
    PackScreensaver(dir.Path("p.ini"), project.Player(), dir.Path("o"));
    FAIL();
  } catch (const PackError& e) {
    // A missing medium is named in the error text.
    EXPECT_NE(std::string(e.what()).find("gone.jpg"), std::string::npos);
  }
  // After a failed pack neither the output nor its .part file is left.
  EXPECT_FALSE(fs::exists(dir.Path("o")));
  EXPECT_FALSE(fs::exists(dir.Path("o.part")));
  WriteFile(dir.Path("q.ini"), "[Picture]\nImageCount=0\n");
  // A missing player also throws PackError.
  EXPECT_THROW(PackScreensaver(dir.Path("q.ini"), dir.Path("no-player"), dir.Path("o")), PackError);
}

TEST(PackageTest, PackedScreensaverIsExecutableAndEndsTheElfProgram) {
  test::Sandbox dir;
  // Any ELF program stands for the player; inspect checks that the package
  // begins exactly where the program ends.
  const std::string project = dir.Path("p.ini");
  WriteFile(project, "[Picture]\nImageCount=0\n");
  const std::string out = dir.Path("Elf.scr");
  // Any ELF program can stand in for the player here.
  PackScreensaver(project, "/bin/true", out);
  // The packed file gets the owner's execute bit.
  EXPECT_NE(fs::status(out).permissions() & fs::perms::owner_exec, fs::perms::none);
  const PackageLayout layout = InspectPackage(out);
  EXPECT_TRUE(layout.problems.empty()) << (layout.problems.empty() ? "" : layout.problems.front());

  // One byte too many between program and package is found.
  std::string bytes = ReadFile(out);
  // One byte put between program and package: InspectPackage must notice that the package no
  // longer begins where the program ends.
  bytes.insert(static_cast<size_t>(layout.packageStart), "X");
  WriteFile(out, bytes);
  EXPECT_FALSE(InspectPackage(out).problems.empty());
}

}  // namespace
}  // namespace ls
