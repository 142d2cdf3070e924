// The settings dialog on GTK (needs a display; Xvfb in the test run): the
// controls at their designed places with their texts, the user's choices
// handed back on OK, Esc as Cancel, the banner link, and a screenshot for the
// documentation.

#include "platform/gtk/GtkDialog.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "package/IniFile.h"
#include "settingform/OptionDialog.h"
#include "tests/support/Packages.h"
#include "tests/support/Pictures.h"

namespace {

// The fixture writes one package into the sandbox. Each test builds a TOptionForm from saver_,
// wraps it in a TOptionDialog over gtk_, and reads the GTK widgets back by their names.
class OptionDialogTest : public ls::test::SandboxTest {
 protected:
  void SetUp() override {
    SandboxTest::SetUp();
    // GTEST_SKIP in SetUp marks the test as skipped and its body never runs, since no widget can
    // be made without a display.
    if (!ls::InitGtk()) GTEST_SKIP() << "no display";
    ls::test::ScreensaverFile file;
    // TransitionStep=6 is the value the trackbar check expects. The name, author and company
    // settings fill the About labels and the window title checked below.
    file.settings =
        "[Identify]\r\nId=2026-12-11 09:30:00\r\n[Transition]\r\nTransitionStep=6\r\n"
        "[CustomizeSettingDlg]\r\nScreensaverName=湖光山色\r\n"
        "Authos=李伟 (Li Wei)\r\nCompans=湖畔影像工作室\r\nBannerLink=https://lakes.example/\r\n";
    // The readme's CRLF line ends come back from the text view as plain LF, as the readme check
    // expects.
    file.readme = "湖光山色屏幕保护程序\r\n收录了北方湖泊的四季风光。\r\n\r\n版本 1.0";
    file.Write(Saver("Lakes.scr"));
    // saver_ keeps the package path as a string, because every TOptionForm in these tests is built
    // from it.
    saver_ = Saver("Lakes.scr").string();
  }

  // Runs the main loop until `ready` is mapped and laid out (and no event is
  // pending); a busy machine may need several frames for that.
  static void Settle(GtkWidget* ready) {
    // The ten-second deadline on the monotonic clock bounds the wait. If the widget never maps,
    // Settle returns anyway and the assertions after it report the failure instead of the test
    // hanging.
    const gint64 end = g_get_monotonic_time() + 10 * G_USEC_PER_SEC;
    while (g_get_monotonic_time() < end) {
      while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
      // Before its first allocation a GTK3 widget reports a width of 1, so a width above 1 means
      // layout has reached this widget.
      if (gtk_widget_get_mapped(ready) && gtk_widget_get_allocated_width(ready) > 1) break;
      // The 5 ms sleep between polls keeps the wait from spinning the CPU while the window manager
      // and layout catch up.
      g_usleep(5000);
    }
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
  }
  // The form's dialog as GTK made it.
  static ls::GtkDialogWindow& Gtk(ls::TOptionDialog& dialog) {
    // The cast holds because every dialog in these tests is made through gtk_, the GTK toolkit.
    return static_cast<ls::GtkDialogWindow&>(dialog.Window());
  }
  // The widget's place in the dialog's client area.
  static std::pair<int, int> PlaceOf(ls::GtkDialogWindow& dialog, const char* name) {
    // If the translation cannot be made, x and y stay -1 and the comparison shows a mismatch
    // rather than a stale value.
    int x = -1, y = -1;
    // The coordinates are taken relative to the dialog's own window, so they are client-area
    // places independent of where the window sits on screen.
    gtk_widget_translate_coordinates(dialog.Find(name), dialog.Window(), 0, 0, &x, &y);
    return {x, y};
  }
  static std::pair<int, int> SizeOf(ls::GtkDialogWindow& dialog, const char* name) {
    GtkWidget* w = dialog.Find(name);
    return {gtk_widget_get_allocated_width(w), gtk_widget_get_allocated_height(w)};
  }
  // Runs the dialog modally while `user` acts on it from the main loop.
  static ls::TModalResult RunWith(ls::TOptionDialog& dialog,
                                  std::function<void(ls::GtkDialogWindow&)> user) {
    // Call lives on RunWith's stack. That works because ShowModal blocks in its own loop, and the
    // idle callback runs inside that loop.
    struct Call {
      ls::GtkDialogWindow* dialog;
      std::function<void(ls::GtkDialogWindow&)> user;
    } call{&Gtk(dialog), std::move(user)};
    // The idle source fires only once the modal loop is running, so the script acts on a shown
    // dialog. Returning G_SOURCE_REMOVE makes it run just once.
    g_idle_add(
        +[](gpointer data) -> gboolean {
          auto* c = static_cast<Call*>(data);
          c->user(*c->dialog);
          return G_SOURCE_REMOVE;
        },
        &call);
    // A dialog that the script failed to close ends the test instead of hanging it.
    const guint guard = g_timeout_add_seconds(
        10,
        +[](gpointer d) -> gboolean {
          static_cast<ls::TOptionDialog*>(d)->Close(ls::TModalResult::None);
          return G_SOURCE_REMOVE;
        },
        &dialog);
    const ls::TModalResult result = dialog.ShowModal();
    // After a normal close the guard is removed, so it cannot fire later on a dialog object that
    // has already gone.
    g_source_remove(guard);
    return result;
  }

  std::string saver_;
  ls::GtkDialogToolkit gtk_;
};

// The dialog is shown without a modal loop so the test can settle it and read its geometry, labels
// and initial values directly.
TEST_F(OptionDialogTest, ControlsSitAtTheirDesignedPlacesWithTheirTexts) {
  ls::TOptionForm form(saver_);
  form.FormCreate();
  ls::TOptionDialog shown(form, gtk_);
  ls::GtkDialogWindow& dialog = Gtk(shown);
  gtk_widget_show(dialog.Window());
  Settle(dialog.Find("BitBtn1"));

  // OptionForm's allocation is the client size, 433 by 332; the screenshot test expects the same
  // size for its image.
  EXPECT_EQ(SizeOf(dialog, "OptionForm"), (std::pair<int, int>{433, 332}));
  EXPECT_EQ(PlaceOf(dialog, "BannerImage"), (std::pair<int, int>{10, 6}));
  EXPECT_EQ(SizeOf(dialog, "BannerImage"), (std::pair<int, int>{413, 61}));
  EXPECT_EQ(PlaceOf(dialog, "PageControl1"), (std::pair<int, int>{8, 75}));
  EXPECT_EQ(SizeOf(dialog, "PageControl1"), (std::pair<int, int>{417, 217}));
  // BitBtn1 ends at 208 + 89 = 297 and BitBtn2 starts at 304, leaving a 7-pixel gap. Both end at
  // 299 + 25 = 324, within the 332-pixel height.
  EXPECT_EQ(PlaceOf(dialog, "BitBtn1"), (std::pair<int, int>{208, 299}));
  EXPECT_EQ(SizeOf(dialog, "BitBtn1"), (std::pair<int, int>{89, 25}));
  EXPECT_EQ(PlaceOf(dialog, "BitBtn2"), (std::pair<int, int>{304, 299}));
  EXPECT_EQ(SizeOf(dialog, "BitBtn2"), (std::pair<int, int>{89, 25}));
  // Inside the first page, the group boxes and their controls keep their offsets.
  const auto group = PlaceOf(dialog, "GroupBox3");
  const auto caption = PlaceOf(dialog, "ShowCaptionCheckBox");
  EXPECT_EQ(caption.first - group.first, 24);
  EXPECT_EQ(caption.second - group.second, 24);
  EXPECT_EQ(SizeOf(dialog, "ShowCaptionCheckBox"), (std::pair<int, int>{137, 17}));
  const auto speed = PlaceOf(dialog, "GroupBox2");
  // Only the trackbar's horizontal offset inside the speed group is pinned down.
  EXPECT_EQ(PlaceOf(dialog, "TransitionStepTrackBar").first - speed.first, 69);
  EXPECT_EQ(SizeOf(dialog, "TransitionStepTrackBar"), (std::pair<int, int>{257, 33}));

  // Check buttons derive from GtkButton, so gtk_button_get_label reads the check boxes and the two
  // buttons alike.
  const std::pair<const char*, const char*> texts[] = {
      {"ShowCaptionCheckBox", "显示图片标题"}, {"ShowBackgroundCheckBox", "显示背景图片"},
      {"PlayMusicCheckBox", "播放背景音乐"},   {"ShowTransitionCheckBox", "显示转换特效"},
      {"MouseMoveCheckBox", "移动鼠标"},       {"KeyPressCheckBox", "按任意键"},
      {"MouseClickCheckBox", "鼠标点击"},      {"BitBtn1", "确定"},
      {"BitBtn2", "取消"}};
  // Streaming the name tags each failed comparison with the widget it came from.
  for (const auto& [name, text] : texts)
    EXPECT_STREQ(gtk_button_get_label(GTK_BUTTON(dialog.Find(name))), text) << name;
  const std::pair<const char*, const char*> labels[] = {
      {"Label1", "最慢"},
      {"Label2", "最快"},
      {"Label3", "提示：任何时间按下“ESC”键，都会退出屏保。."},
      {"ScreensaverNameLabel", "湖光山色"},
      {"AuthorLabel", "李伟 (Li Wei)"},
      {"CompanyLabel", "湖畔影像工作室"}};
  for (const auto& [name, text] : labels) {
    GtkWidget* label = dialog.Find(name);
    EXPECT_STREQ(gtk_label_get_text(GTK_LABEL(label)), text) << name;
    // The installed CJK font draws every character (no boxes).
    EXPECT_EQ(pango_layout_get_unknown_glyphs_count(gtk_label_get_layout(GTK_LABEL(label))), 0)
        << name;
  }
  const std::pair<const char*, const char*> frames[] = {
      {"GroupBox3", "显示"}, {"GroupBox2", "转换速度"}, {"GroupBox1", "屏保退出条件"},
      {"GroupBox4", "作者信息"}};
  for (const auto& [name, text] : frames)
    EXPECT_STREQ(gtk_frame_get_label(GTK_FRAME(dialog.Find(name))), text) << name;
  GtkNotebook* pages = GTK_NOTEBOOK(dialog.Find("PageControl1"));
  // ASSERT stops the test when the count differs, because the loop below indexes exactly three
  // pages.
  ASSERT_EQ(gtk_notebook_get_n_pages(pages), 3);
  EXPECT_EQ(gtk_notebook_get_current_page(pages), 0);
  const char* tabs[] = {"全局", "退出选项", "关于"};
  for (int i = 0; i < 3; ++i)
    EXPECT_STREQ(gtk_notebook_get_tab_label_text(pages, gtk_notebook_get_nth_page(pages, i)), tabs[i]);
  // The title is the ScreensaverName setting followed by a space and fixed text.
  EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(dialog.Window())), "湖光山色 屏幕保护程序设置");
  EXPECT_TRUE(gtk_window_get_skip_taskbar_hint(GTK_WINDOW(dialog.Window())));
  EXPECT_FALSE(gtk_window_get_resizable(GTK_WINDOW(dialog.Window())));

  GtkRange* step = GTK_RANGE(dialog.Find("TransitionStepTrackBar"));
  // Position 6 comes from TransitionStep in the settings, inside the adjustment's range of 1 to
  // 10.
  EXPECT_EQ(gtk_range_get_value(step), 6);
  GtkAdjustment* range = gtk_range_get_adjustment(step);
  EXPECT_EQ(gtk_adjustment_get_lower(range), 1);
  EXPECT_EQ(gtk_adjustment_get_upper(range), 10);

  GtkTextBuffer* readme = gtk_text_view_get_buffer(GTK_TEXT_VIEW(dialog.Find("readmeedit")));
  GtkTextIter begin, end;
  gtk_text_buffer_get_bounds(readme, &begin, &end);
  // gtk_text_buffer_get_text returns a newly allocated string, which g_free releases after the
  // comparison.
  gchar* text = gtk_text_buffer_get_text(readme, &begin, &end, FALSE);
  EXPECT_STREQ(text, "湖光山色屏幕保护程序\n收录了北方湖泊的四季风光。\n\n版本 1.0");
  g_free(text);
  EXPECT_FALSE(gtk_text_view_get_editable(GTK_TEXT_VIEW(dialog.Find("readmeedit"))));
}

// Only the three exit choices and the step are changed. ShowCaptionCheckBox is left as loaded, so
// its stored 1 shows that untouched boxes are written too.
TEST_F(OptionDialogTest, TickingOnlyAnyKeyAndPressingOkStoresExactlyThat) {
  ls::TOptionForm form(saver_);
  form.FormCreate();
  ls::TOptionDialog dialog(form, gtk_);
  const ls::TModalResult result = RunWith(dialog, [](ls::GtkDialogWindow& d) {
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(d.Find("MouseMoveCheckBox")), FALSE);
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(d.Find("MouseClickCheckBox")), FALSE);
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(d.Find("KeyPressCheckBox")), TRUE);
    gtk_range_set_value(GTK_RANGE(d.Find("TransitionStepTrackBar")), 9);
    // gtk_button_clicked emits clicked as a real click would, and OK ends the modal loop with Ok.
    gtk_button_clicked(GTK_BUTTON(d.Find("BitBtn1")));
  });
  ASSERT_EQ(result, ls::TModalResult::Ok);
  // FormClose with the dialog's result stores the choices in the user's file read below.
  form.FormClose(result);

  // The default "-" tells a missing key apart from a stored "0".
  const ls::IniFile user(UserFile("Lakes").string());
  EXPECT_EQ(user.ReadString("ExitOption", "ExitOnKeyPress", "-"), "1");
  EXPECT_EQ(user.ReadString("ExitOption", "ExitOnMouseClick", "-"), "0");
  EXPECT_EQ(user.ReadString("ExitOption", "ExitOnMouseMove", "-"), "0");
  EXPECT_EQ(user.ReadString("UserSetting", "TransitionStep", "-"), "9");
  EXPECT_EQ(user.ReadString("UserSetting", "UserShowCaption", "-"), "1");
}

TEST_F(OptionDialogTest, EnterAnswersOkWhileEscAndTheCloseBoxAnswerCancel) {
  enum class Input { Enter, Esc, CloseBox };
  struct Case {
    Input input;
    ls::TModalResult result;
  };
  // Each case builds a fresh form and dialog, so one case's result cannot carry over into the
  // next.
  for (const Case& c : {Case{Input::Enter, ls::TModalResult::Ok},
                        Case{Input::Esc, ls::TModalResult::Cancel},
                        Case{Input::CloseBox, ls::TModalResult::Cancel}}) {
    ls::TOptionForm form(saver_);
    form.FormCreate();
    ls::TOptionDialog dialog(form, gtk_);
    const ls::TModalResult result = RunWith(dialog, [&c](ls::GtkDialogWindow& d) {
      // Unticking the caption box first lets the check after the run tell whether the widgets'
      // states were copied back to the form.
      gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(d.Find("ShowCaptionCheckBox")), FALSE);
      GdkWindow* window = gtk_widget_get_window(d.Window());
      GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default());
      GdkEvent* event = nullptr;
      if (c.input == Input::CloseBox) {
        event = gdk_event_new(GDK_DELETE);
        // The event owns a reference to its window, which gdk_event_free drops; hence the
        // g_object_ref.
        event->any.window = GDK_WINDOW(g_object_ref(window));
      } else {
        event = gdk_event_new(GDK_KEY_PRESS);
        event->key.window = GDK_WINDOW(g_object_ref(window));
        event->key.keyval = c.input == Input::Enter ? GDK_KEY_Return : GDK_KEY_Escape;
        // Key bindings are looked up by the key's code, as a real key press carries it.
        GdkKeymapKey* keys = nullptr;
        gint count = 0;
        // If the keymap has no entry for the keyval, hardware_keycode stays 0.
        if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(gdk_display_get_default()),
                                              event->key.keyval, &keys, &count) &&
            count > 0)
          event->key.hardware_keycode = static_cast<guint16>(keys[0].keycode);
        g_free(keys);
        // Setting the keyboard device makes GTK treat the synthetic event as keyboard input.
        gdk_event_set_device(event, gdk_seat_get_keyboard(seat));
      }
      // gtk_main_do_event dispatches at once, as if the event had come from the display.
      gtk_main_do_event(event);
      gdk_event_free(event);
    });
    EXPECT_EQ(result, c.result) << static_cast<int>(c.input);
    // Only OK hands the widgets' states back to the form.
    EXPECT_EQ(form.ShowCaptionCheckBox.Checked, c.result != ls::TModalResult::Ok)
        << static_cast<int>(c.input);
  }
}

// OK whose choices cannot be kept leaves the dialog open with them; the next
// OK that keeps them closes it.
TEST_F(OptionDialogTest, OkStaysOpenWithTheChoicesUntilTheyAreKept) {
  ls::TOptionForm form(saver_);
  form.FormCreate();
  int asked = 0;
  // The third argument is asked on each OK press. It returns false on the first call (asked
  // becomes 1) and true on the second (asked becomes 2), so only the second OK is kept.
  ls::TOptionDialog dialog(form, gtk_, [&] { return ++asked == 2; });
  bool openAfterFirstOk = false, choiceStillThere = false;
  const ls::TModalResult result = RunWith(
      dialog,
      [&](ls::GtkDialogWindow& d) {
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(d.Find("KeyPressCheckBox")), TRUE);
        gtk_range_set_value(GTK_RANGE(d.Find("TransitionStepTrackBar")), 9);
        gtk_button_clicked(GTK_BUTTON(d.Find("BitBtn1")));  // not kept
        // Both values are read in the same idle callback, between the two clicks, while the dialog
        // should still be up.
        openAfterFirstOk = gtk_widget_get_visible(d.Window());
        choiceStillThere = gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(d.Find("KeyPressCheckBox")));
        gtk_button_clicked(GTK_BUTTON(d.Find("BitBtn1")));  // kept
      });
  EXPECT_EQ(result, ls::TModalResult::Ok);
  EXPECT_EQ(asked, 2);
  EXPECT_TRUE(openAfterFirstOk);
  EXPECT_TRUE(choiceStillThere);
  EXPECT_TRUE(form.KeyPressCheckBox.Checked);
  EXPECT_EQ(form.TransitionStepTrackBar.Position(), 9);
}

TEST_F(OptionDialogTest, TheBannerShowsItsLinkAndOpensItOnAClickUnlessLinksAreOff) {
  // The first pass uses the package from SetUp. The second rewrites it with UsingBannerLink=0
  // before the form is built.
  for (const bool usingLink : {true, false}) {
    if (!usingLink) {
      ls::test::ScreensaverFile file;
      file.settings = "[CustomizeSettingDlg]\r\nBannerLink=https://lakes.example/\r\n"
                      "UsingBannerLink=0\r\n";
      file.Write(Saver("Lakes.scr"));
    }
    std::vector<std::string> opened;
    // The form's second argument receives the link target instead of opening it, so the test can
    // record each call.
    ls::TOptionForm form(saver_,
                         [&opened](const std::string& target) { opened.push_back(target); });
    form.FormCreate();
    ls::TOptionDialog shown(form, gtk_);
    ls::GtkDialogWindow& dialog = Gtk(shown);
    gtk_widget_show(dialog.Window());
    Settle(dialog.Find("BannerImage"));
    GtkWidget* banner = dialog.Find("BannerImage");
    gchar* tip = gtk_widget_get_tooltip_text(banner);
    // EXPECT_STREQ against nullptr expects no tooltip at all when links are off.
    EXPECT_STREQ(tip, usingLink ? "https://lakes.example/" : nullptr);
    g_free(tip);
    // The hand instead of the arrow only when a click opens something.
    GdkCursor* cursor = gdk_window_get_cursor(gtk_widget_get_window(banner));
    EXPECT_EQ(cursor != nullptr, usingLink);

    // A double click, as GTK delivers it: two presses, then a double press.
    for (const GdkEventType type : {GDK_BUTTON_PRESS, GDK_BUTTON_PRESS, GDK_2BUTTON_PRESS}) {
      GdkEvent* click = gdk_event_new(type);
      click->button.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(banner)));
      click->button.button = 1;
      // The point (100, 30) lies inside the 413 by 61 banner.
      click->button.x = 100;
      click->button.y = 30;
      gdk_event_set_device(
          click, gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default())));
      // gtk_widget_event hands each press straight to the banner, skipping the main loop.
      gtk_widget_event(banner, click);
      gdk_event_free(click);
    }
    // Once per click.
    EXPECT_EQ(opened, usingLink ? std::vector<std::string>(2, "https://lakes.example/")
                                : std::vector<std::string>{});
  }
}

TEST_F(OptionDialogTest, AScreenshotOfEachPageIsWrittenForTheDocumentation) {
  ls::TOptionForm form(saver_);
  form.FormCreate();
  // The pointer rests in the screen's corner, away from the centred dialog:
  // a control under it would be drawn lit, and a different one each run.
  GdkDisplay* display = gdk_display_get_default();
  gdk_device_warp(gdk_seat_get_pointer(gdk_display_get_default_seat(display)),
                  gdk_display_get_default_screen(display), 0, 0);
  ls::TOptionDialog shown(form, gtk_);
  ls::GtkDialogWindow& dialog = Gtk(shown);
  gtk_widget_show(dialog.Window());
  Settle(dialog.Find("BitBtn1"));
  // LS_BINARY_DIR comes from the build. create_directories does nothing when the folder already
  // exists.
  const std::filesystem::path dir = std::filesystem::path(LS_BINARY_DIR) / "docs";
  std::filesystem::create_directories(dir);
  for (int page = 0; page < 3; ++page) {
    GtkNotebook* pages = GTK_NOTEBOOK(dialog.Find("PageControl1"));
    gtk_notebook_set_current_page(pages, page);
    // The newly selected page is settled before capture, so the image shows it drawn.
    Settle(gtk_notebook_get_nth_page(pages, page));
    // Page 0 becomes settings-dialog.png, and pages 1 and 2 become settings-dialog-page2.png and
    // settings-dialog-page3.png.
    const std::string png =
        (dir / (page == 0 ? std::string("settings-dialog.png")
                          : "settings-dialog-page" + std::to_string(page + 1) + ".png"))
            .string();
    ASSERT_TRUE(dialog.SaveScreenshot(png));
    GError* error = nullptr;
    GdkPixbuf* shot = gdk_pixbuf_new_from_file(png.c_str(), &error);
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(gdk_pixbuf_get_width(shot), 433);
    EXPECT_EQ(gdk_pixbuf_get_height(shot), 332);
    // The banner is drawn one to one at (10, 6).
    const ls::Bitmap& banner = form.BannerImage.Picture;
    const guchar* pixels = gdk_pixbuf_get_pixels(shot);
    const int stride = gdk_pixbuf_get_rowstride(shot), channels = gdk_pixbuf_get_n_channels(shot);
    int differing = 0;
    // Sampling every 5th row and every 7th column gives 13 rows (0 to 60) by 59 columns (0 to
    // 406), which is 767 pixels compared.
    for (int y = 0; y < 61; y += 5)
      for (int x = 0; x < 413; x += 7) {
        // The pixel sits at row 6 + y and column 10 + x. Channels is 3 or 4, with the red, green
        // and blue bytes first.
        const guchar* p = pixels + (6 + y) * stride + (10 + x) * channels;
        const uint32_t rgb = (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
        // Only the low 24 bits of the banner's pixel are compared, so its top byte is ignored.
        differing += rgb != (banner.At(x, y) & 0xFFFFFF);
      }
    EXPECT_EQ(differing, 0);
    g_object_unref(shot);
  }
}

}  // namespace
