#pragma once
// The full-screen show window: start-up (FormCreate), the slide scheduler,
// the splash step, background music and picture sounds, the exit rules and
// the shutdown (FormDestroy).
//
// The form is written against the platform layer only: a Window, the loop of
// Application(), media players from a backend and the picture view, so the
// same form runs on the real screen and in the headless simulator. Everything
// runs on the loop's thread.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "TransitionView/TransitionView.h"
#include "package/IniFile.h"
#include "package/Settings.h"
#include "platform/app/EventLoop.h"
#include "platform/app/Window.h"
#include "platform/files/Files.h"
#include "platform/graphics/Geometry.h"
#include "platform/media/MediaPlayers.h"
#include "show/PictureAhead.h"
#include "show/ShowEvents.h"

namespace ls {

// What a show needs from its surroundings.
struct ShowEnvironment {
  // The program file: its package is read, and its base name names the user
  // settings file.
  std::string programPath;
  // The show window; its client area is the whole screen. Must outlive the form.
  Window* window = nullptr;
  BackendKind media = BackendKind::kNative;
  // The window is another program's (a screensaver daemon's, a settings
  // app's preview): that program owns the input and the cursor, so no key,
  // click, movement or deactivation ends the show and the cursor stays.
  // Only a close ends it.
  bool hosted = false;
  // Told what the show does; may be null.
  ShowObserver* observer = nullptr;
  // Decodes the slides. Null: the form decodes them itself, on a thread of
  // its own with `decodeOnThread` (the real show: the loop stays free while
  // a large photo decodes), else in place (the simulator, whose clock must
  // not see decoding).
  PictureDecoder* pictures = nullptr;
  bool decodeOnThread = false;
};

class TScreensaverForm {
 public:
  // Creates the components and runs FormCreate.
  explicit TScreensaverForm(const ShowEnvironment& env);
  // Runs FormDestroy.
  ~TScreensaverForm();
  TScreensaverForm(const TScreensaverForm&) = delete;
  TScreensaverForm& operator=(const TScreensaverForm&) = delete;

  // Components, in declaration order.
  std::unique_ptr<TTransitionView> ScreenView;
  Timer ScreenTimer;
  Timer SplashTimer;
  Timer MusicTimer;
  std::unique_ptr<MediaPlayer> MusicPlayer;
  std::unique_ptr<MediaPlayer> SoundPlayer;

  // Handlers.
  void FormCreate();
  void FormDestroy();
  void FormDeactivate();
  void FormKeyDown(int virtualKey, bool alt);
  void ScreenTimerTimer();
  void ScreenViewComplete();
  void ScreenViewClick();
  void ScreenViewMouseMove(int x, int y);
  void SplashTimerTimer();
  void MusicTimerTimer();
  void MusicPlayerEndOfStream();
  // The system command filter: true (handled, nothing done) for the request
  // to start the screensaver (SC_SCREENSAVE), false for every other command,
  // which goes to the default handling.
  bool WMSysCommand(uint32_t command);

  // Ends the show the one way every exit handler does: stop the view, then
  // close the window (which ends the message loop).
  void EndShow(ExitReason reason);
  // Closes the window: the message loop ends; the form stays until destroyed.
  void Close();

  // Read-only views of the settings record, for the tools and the tests.
  bool PackageMode() const { return packageMode_; }
  const std::string& WorkingFolder() const { return WorkingFolder_; }
  const ShowSettings& Settings() const { return settings_; }
  const Preferences& Prefs() const { return prefs_; }
  int CurrentPicture() const { return CurrentPicture_; }
  int CurrentTrack() const { return CurrentTrack_; }
  int BackgroundMod() const { return BackgroundMod_; }
  Point LastCursorPos() const { return LastCursorPos_; }

 private:
  void LoadBackground();
  void StartTrack(int track);
  // How a slide's picture is decoded: reduced in size when it will be
  // stretched to the window, which it never exceeds.
  PictureRequest SlideRequest(const PictureEntry& entry) const;
  // The rest of a slide's tick once its picture is decoded.
  void ShowSlide(LoadedPicture decoded);
  // Asks for the picture that comes next in package order.
  void DecodeNextInOrder();
  const PictureEntry* Entry(int index) const;

  ShowEnvironment env_;
  Window& window_;
  ShowObserver* observer_;
  std::unique_ptr<PictureDecoder> ownDecoder_;  // when the environment gives none
  std::unique_ptr<PictureAhead> pictures_;

  // Settings record.
  std::unique_ptr<IniFile> SettingsIni;
  bool packageMode_ = false;
  ShowSettings settings_;
  Preferences prefs_;
  int32_t BackgroundMod_ = 1;
  std::vector<std::string> MusicFiles;
  std::vector<std::string> MusicMarks;
  int32_t SplashInterval_ = 3;
  int CurrentPicture_ = 0;
  int CurrentTrack_ = 0;
  Point LastCursorPos_;
  std::string WorkingFolder_;
  std::unique_ptr<WorkFolder> workFolder_;  // holds WorkingFolder_ for the show's life

  // Run-time state of the form itself.
  bool splashTransition_ = false;  // the running transition is the splash image's
  bool cursorHidden_ = false;
  bool closed_ = false;
};

}  // namespace ls
