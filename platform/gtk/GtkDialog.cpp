/*
 * Builds a GTK window from a DialogDesign and runs it as a modal dialog. Build creates one widget
 * per control, places it at its design position in a fixed container (the client area or a
 * notebook page), and connects signals that report clicks by control index through Clicked or end
 * the dialog through Close. ShowModal runs a private GMainLoop until Close records a result and
 * quits that loop. Checked and Position read state back by the same index through controls_.
 * InitGtk sets up GTK and the dialog's stylesheet once per process, and GtkDialogToolkit makes
 * windows and error boxes on top of it.
 */
#include "platform/gtk/GtkDialog.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cstdio>
#include <utility>

#include "platform/app/Termination.h"
#include "platform/files/Files.h"

namespace ls {
namespace {

// Windows dialogs of this kind are drawn in a 12-pixel CJK font with compact
// controls; the theme's larger paddings would push controls out of their
// designed boxes. Only widgets inside the dialog are touched.
const char* const kDialogCss = R"css(
.ls-dialog, .ls-dialog * {
  font-family: "SimSun", "宋体", "WenQuanYi Zen Hei", "DejaVu Sans", sans-serif;
  font-size: 12px;
}
.ls-dialog button { min-height: 0; min-width: 0; padding: 1px 4px; }
.ls-dialog notebook tab { min-height: 0; min-width: 0; padding: 3px 10px; }
.ls-dialog checkbutton { min-height: 0; padding: 0; }
.ls-dialog check { min-height: 13px; min-width: 13px; margin: 0 4px 0 0; }
.ls-dialog scale { min-height: 0; padding: 0 6px; }
.ls-dialog scale marks { margin: 0; }
.ls-dialog frame > label { margin: 0 4px; }
.ls-dialog .ls-title {
  font-family: "Verdana", "DejaVu Sans", sans-serif;
  font-weight: bold;
  font-size: 13px;
}
.ls-dialog .ls-memo text { background-color: @theme_bg_color; }
)css";

// Puts a widget at its place; a place of no size leaves the widget its own.
void Place(GtkWidget* fixed, GtkWidget* widget, const std::string& name, const ControlPlace& place) {
  // The name lets Find locate the widget and lets CSS select it.
  gtk_widget_set_name(widget, name.c_str());
  // Only a place whose width and height are both 0 keeps the natural size; a place with just one
  // of them 0 requests that side as 0.
  const bool natural = place.width == 0 && place.height == 0;
  gtk_widget_set_size_request(widget, natural ? -1 : place.width, natural ? -1 : place.height);
  gtk_fixed_put(GTK_FIXED(fixed), widget, place.left, place.top);
}

// The picture as a cairo surface of its own (cairo RGB24 has the Bitmap's layout).
cairo_surface_t* SurfaceOf(const Bitmap& bitmap) {
  // An empty picture gives no surface, and DrawBanner then draws nothing.
  if (bitmap.IsEmpty()) return nullptr;
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, bitmap.Width(), bitmap.Height());
  // Flushing before writing the pixel memory directly and marking it dirty afterwards keeps cairo
  // from working on stale pixels.
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  // Rows are copied one at a time because the destination advances by cairo's stride.
  for (int y = 0; y < bitmap.Height(); ++y)
    std::copy_n(reinterpret_cast<const unsigned char*>(bitmap.Row(y)), bitmap.StrideBytes(),
                data + static_cast<size_t>(y) * stride);
  cairo_surface_mark_dirty(surface);
  return surface;
}

// Panel1: a lowered bevel one pixel wide around the banner.
gboolean DrawLoweredBevel(GtkWidget* widget, cairo_t* cr, gpointer) {
  const int w = gtk_widget_get_allocated_width(widget);
  const int h = gtk_widget_get_allocated_height(widget);
  // The 0.5 offsets put the one-pixel lines on pixel centres so they stay sharp. Grey at the top
  // and left with white at the bottom and right makes the panel look sunken.
  cairo_set_line_width(cr, 1);
  cairo_set_source_rgb(cr, 0.5, 0.5, 0.5);
  cairo_move_to(cr, 0.5, h - 0.5);
  cairo_line_to(cr, 0.5, 0.5);
  cairo_line_to(cr, w - 0.5, 0.5);
  cairo_stroke(cr);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_move_to(cr, w - 0.5, 0.5);
  cairo_line_to(cr, w - 0.5, h - 0.5);
  cairo_line_to(cr, 0.5, h - 0.5);
  cairo_stroke(cr);
  // FALSE lets the widget's other draw handlers run.
  return FALSE;
}

// BannerImage: the banner stretched over the control.
gboolean DrawBanner(GtkWidget* widget, cairo_t* cr, gpointer data) {
  cairo_surface_t* surface = static_cast<cairo_surface_t*>(data);
  if (!surface) return FALSE;
  const double w = gtk_widget_get_allocated_width(widget);
  const double h = gtk_widget_get_allocated_height(widget);
  // Maps the picture onto the whole allocation: a 200 x 50 picture in a 400 x 100 control is
  // scaled by 2 in each direction, and the aspect ratio is not kept.
  cairo_scale(cr, w / cairo_image_surface_get_width(surface),
              h / cairo_image_surface_get_height(surface));
  cairo_set_source_surface(cr, surface, 0, 0);
  // The filter belongs to the source pattern, so it can only be set after the surface has become
  // the source.
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  cairo_paint(cr);
  return FALSE;
}

// Runs on "realize" because only a realized widget has a GdkWindow to carry a cursor.
void SetHandCursor(GtkWidget* widget, gpointer) {
  GdkWindow* window = gtk_widget_get_window(widget);
  GdkDisplay* display = gdk_window_get_display(window);
  GdkCursor* cursor = gdk_cursor_new_from_name(display, "pointer");
  // Without a cursor theme the core font's hand is there.
  if (!cursor) cursor = gdk_cursor_new_for_display(display, GDK_HAND2);
  gdk_window_set_cursor(window, cursor);
  // The window keeps its own reference, so this one is released.
  if (cursor) g_object_unref(cursor);
}

// Depth-first search that checks the widget before its children and returns the first match, or
// null.
GtkWidget* FindNamed(GtkWidget* widget, const std::string& name) {
  if (name == gtk_widget_get_name(widget)) return widget;
  if (!GTK_IS_CONTAINER(widget)) return nullptr;
  GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
  GtkWidget* found = nullptr;
  for (GList* c = children; c && !found; c = c->next)
    found = FindNamed(static_cast<GtkWidget*>(c->data), name);
  g_list_free(children);
  return found;
}

}  // namespace

bool InitGtk() {
  // The static initializer runs only once. A failed gtk_init_check is remembered, so later calls
  // return false without trying again.
  static const bool ready = [] {
    // The accessibility bridge is of no use to this one dialog and stalls
    // without a session bus.
    g_setenv("NO_AT_BRIDGE", "1", FALSE);
    if (!gtk_init_check(nullptr, nullptr)) return false;
    GtkCssProvider* css = gtk_css_provider_new();
    // The stylesheet is fixed, so load errors are not collected. The provider is added at
    // application priority so it overrides the theme.
    gtk_css_provider_load_from_data(css, kDialogCss, -1, nullptr);
    gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(css),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    // The screen holds its own reference to the provider.
    g_object_unref(css);
    return true;
  }();
  return ready;
}

GtkDialogWindow::GtkDialogWindow(const DialogDesign& design, DialogEvents events)
    : events_(std::move(events)) {
  Build(design);
}

GtkDialogWindow::~GtkDialogWindow() {
  // Destroying the window also releases every widget's attached data: banner surfaces and Source
  // records.
  if (window_) gtk_widget_destroy(window_);
}

void GtkDialogWindow::Build(const DialogDesign& design) {
  window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_widget_set_name(window_, design.name.c_str());
  gtk_style_context_add_class(gtk_widget_get_style_context(window_), "ls-dialog");
  gtk_window_set_title(GTK_WINDOW(window_), design.caption.c_str());
  gtk_window_set_type_hint(GTK_WINDOW(window_), GDK_WINDOW_TYPE_HINT_DIALOG);
  gtk_window_set_resizable(GTK_WINDOW(window_), FALSE);
  gtk_window_set_position(GTK_WINDOW(window_), GTK_WIN_POS_CENTER);
  gtk_window_set_modal(GTK_WINDOW(window_), TRUE);
  // Like a tool window: no taskbar button, no entry in the pager.
  gtk_window_set_skip_taskbar_hint(GTK_WINDOW(window_), TRUE);
  gtk_window_set_skip_pager_hint(GTK_WINDOW(window_), TRUE);

  GtkWidget* client = gtk_fixed_new();
  // The fixed client area gets the design's size; with resizing off, that sets the window's size.
  gtk_widget_set_size_request(client, design.clientWidth, design.clientHeight);
  gtk_container_add(GTK_CONTAINER(window_), client);

  // Which control a signal came from: the dialog and the control's index.
  struct Source {
    // Freed together with its widget through g_object_set_data_full, so the pointer given to a
    // handler lives as long as the widget that emits the signal.
    GtkDialogWindow* dialog;
    int index;
  };
  const auto source = [this](GtkWidget* widget, int index) {
    auto* s = new Source{this, index};
    g_object_set_data_full(G_OBJECT(widget), "ls-source", s,
                           +[](gpointer p) { delete static_cast<Source*>(p); });
    return s;
  };

  GtkWidget* notebook = nullptr;
  std::vector<GtkWidget*> pages;
  // controls_ is indexed like design.controls. An entry stays null for a Page that has no notebook
  // before it.
  controls_.assign(design.controls.size(), nullptr);
  for (size_t i = 0; i < design.controls.size(); ++i) {
    const DialogControl& c = design.controls[i];
    const int index = static_cast<int>(i);
    // A page index counts the Page controls built so far, so a control must come after its Page in
    // the design; an index out of range puts it in the client area.
    GtkWidget* fixed = c.page >= 0 && c.page < static_cast<int>(pages.size()) ? pages[c.page] : client;
    GtkWidget* widget = nullptr;
    switch (c.kind) {
      case ControlKind::Panel:
        widget = gtk_drawing_area_new();
        g_signal_connect(widget, "draw", G_CALLBACK(DrawLoweredBevel), nullptr);
        break;
      case ControlKind::Image: {
        widget = gtk_drawing_area_new();
        cairo_surface_t* surface = SurfaceOf(c.picture);
        g_signal_connect(widget, "draw", G_CALLBACK(DrawBanner), surface);
        // The widget owns the surface; the draw handler gets the raw pointer, which is valid until
        // the widget is destroyed.
        g_object_set_data_full(G_OBJECT(widget), "ls-picture", surface,
                               reinterpret_cast<GDestroyNotify>(cairo_surface_destroy));
        gtk_widget_add_events(widget, GDK_BUTTON_PRESS_MASK);
        g_signal_connect(widget, "button-press-event",
                         G_CALLBACK(+[](GtkWidget*, GdkEventButton* event, gpointer data) -> gboolean {
                           // A double click also brings 2BUTTON and 3BUTTON presses:
                           // one report per click.
                           const auto* s = static_cast<Source*>(data);
                           // Only the first left-button press counts; other buttons are swallowed
                           // too, because TRUE is returned.
                           if (event->button == 1 && event->type == GDK_BUTTON_PRESS)
                             s->dialog->Clicked(s->index);
                           return TRUE;
                         }),
                         source(widget, index));
        if (c.handCursor) g_signal_connect(widget, "realize", G_CALLBACK(SetHandCursor), nullptr);
        if (!c.hint.empty()) gtk_widget_set_tooltip_text(widget, c.hint.c_str());
        break;
      }
      case ControlKind::PageControl:
        widget = notebook = gtk_notebook_new();
        break;
      case ControlKind::Page: {
        // A Page before any PageControl is skipped; it is neither placed nor recorded.
        if (!notebook) continue;
        GtkWidget* page = gtk_fixed_new();
        gtk_widget_set_name(page, c.name.c_str());
        gtk_notebook_append_page(GTK_NOTEBOOK(notebook), page, gtk_label_new(c.text.c_str()));
        pages.push_back(page);
        // A page is not placed with Place: the notebook sizes it.
        controls_[i] = page;
        continue;
      }
      case ControlKind::GroupBox:
        widget = gtk_frame_new(c.text.c_str());
        // Puts the frame label near the left edge, centred on the frame line.
        gtk_frame_set_label_align(GTK_FRAME(widget), 0.02f, 0.5f);
        break;
      case ControlKind::CheckBox:
        widget = gtk_check_button_new_with_label(c.text.c_str());
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(widget), c.checked);
        break;
      case ControlKind::Label:
        widget = gtk_label_new(c.text.c_str());
        gtk_label_set_xalign(GTK_LABEL(widget), 0.0f);
        gtk_label_set_yalign(GTK_LABEL(widget), 0.0f);
        if (c.titleFont) gtk_style_context_add_class(gtk_widget_get_style_context(widget), "ls-title");
        break;
      case ControlKind::TrackBar:
        widget = gtk_scale_new_with_range(GTK_ORIENTATION_HORIZONTAL, c.min, c.max, 1);
        gtk_scale_set_draw_value(GTK_SCALE(widget), FALSE);
        gtk_scale_set_digits(GTK_SCALE(widget), 0);
        gtk_range_set_round_digits(GTK_RANGE(widget), 0);
        gtk_range_set_increments(GTK_RANGE(widget), 1, 1);
        // Adds a tick above and below for every whole value, so a range of 0 to 100 adds 202
        // marks.
        for (int v = c.min; v <= c.max; ++v) {
          gtk_scale_add_mark(GTK_SCALE(widget), v, GTK_POS_TOP, nullptr);
          gtk_scale_add_mark(GTK_SCALE(widget), v, GTK_POS_BOTTOM, nullptr);
        }
        // Set after the range exists, so GTK clamps a position outside min..max.
        gtk_range_set_value(GTK_RANGE(widget), c.position);
        break;
      case ControlKind::Memo: {
        GtkWidget* memo = gtk_text_view_new();
        gtk_text_view_set_editable(GTK_TEXT_VIEW(memo), FALSE);
        gtk_text_view_set_cursor_visible(GTK_TEXT_VIEW(memo), FALSE);
        gtk_text_view_set_wrap_mode(GTK_TEXT_VIEW(memo), GTK_WRAP_WORD_CHAR);
        gtk_text_view_set_left_margin(GTK_TEXT_VIEW(memo), 2);
        gtk_text_buffer_set_text(gtk_text_view_get_buffer(GTK_TEXT_VIEW(memo)), c.text.c_str(), -1);
        gtk_style_context_add_class(gtk_widget_get_style_context(memo), "ls-memo");
        GtkWidget* scroller = gtk_scrolled_window_new(nullptr, nullptr);
        gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scroller), GTK_POLICY_NEVER, GTK_POLICY_ALWAYS);
        gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(scroller), GTK_SHADOW_IN);
        gtk_scrolled_window_set_overlay_scrolling(GTK_SCROLLED_WINDOW(scroller), FALSE);
        gtk_container_add(GTK_CONTAINER(scroller), memo);
        // The name goes to the text view so that Find reaches it; the scroller is placed under the
        // name plus "Scroller".
        gtk_widget_set_name(memo, c.name.c_str());
        Place(fixed, scroller, c.name + "Scroller", c.place);
        // controls_ holds the text view, not its scroller.
        controls_[i] = memo;
        continue;
      }
      case ControlKind::Button:
        widget = gtk_button_new_with_label(c.text.c_str());
        if (c.role == ButtonRole::Ok) {
          // With several Ok buttons, the last one becomes the default and takes the focus in
          // ShowModal.
          okButton_ = index;
          gtk_widget_set_can_default(widget, TRUE);
          gtk_window_set_default(GTK_WINDOW(window_), widget);
        }
        if (c.role == ButtonRole::Cancel) {
          // The Cancel button answers Cancel, as Esc and the close box do.
          g_signal_connect(widget, "clicked", G_CALLBACK(+[](GtkButton*, gpointer self) {
                             static_cast<GtkDialogWindow*>(self)->Close(ModalResult::Cancel);
                           }),
                           this);
        } else {
          g_signal_connect(widget, "clicked", G_CALLBACK(+[](GtkButton*, gpointer data) {
                             const auto* s = static_cast<Source*>(data);
                             s->dialog->Clicked(s->index);
                           }),
                           source(widget, index));
        }
        break;
      case ControlKind::Bevel:
        widget = gtk_separator_new(GTK_ORIENTATION_HORIZONTAL);
        break;
    }
    Place(fixed, widget, c.name, c.place);
    controls_[i] = widget;
  }
  // Applied after every page has been appended, because a page that does not exist yet cannot be
  // selected.
  if (notebook) gtk_notebook_set_current_page(GTK_NOTEBOOK(notebook), design.activePage);
  g_signal_connect(window_, "key-press-event",
                   G_CALLBACK(+[](GtkWidget*, GdkEventKey* event, gpointer self) -> gboolean {
                     // Other keys return FALSE so the widgets still receive them.
                     if (event->keyval != GDK_KEY_Escape) return FALSE;
                     static_cast<GtkDialogWindow*>(self)->Close(ModalResult::Cancel);
                     return TRUE;
                   }),
                   this);
  g_signal_connect(window_, "delete-event",
                   G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer self) -> gboolean {
                     static_cast<GtkDialogWindow*>(self)->Close(ModalResult::Cancel);
                     // TRUE stops GTK from destroying the window; it is only hidden once ShowModal
                     // returns.
                     return TRUE;
                   }),
                   this);
  // Only the contents are shown here; the window itself appears in ShowModal.
  gtk_widget_show_all(client);
}

void GtkDialogWindow::Clicked(int index) {
  if (!events_.clicked) return;
  try {
    // A click with no handler does nothing; an exception from the handler is caught and dropped.
    events_.clicked(index);
  } catch (...) {
    // Nothing may unwind through the toolkit; what a click starts reports its own failures.
  }
}

ModalResult GtkDialogWindow::ShowModal() {
  // The loop is stored in loop_ before the window is shown, so a Close from any handler already
  // quits it.
  result_ = ModalResult::None;
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  loop_ = loop;
  gtk_widget_show(window_);
  if (okButton_ >= 0) gtk_widget_grab_focus(controls_[okButton_]);
  {
    // A request to end the process closes the dialog as its close box does
    // (nothing is kept); GLib takes the call from the request's thread.
    TerminationRequests termination([this] {
      // The idle callback runs Close on the main loop's thread rather than on the thread that
      // raised the request.
      g_idle_add(+[](gpointer self) -> gboolean {
        static_cast<GtkDialogWindow*>(self)->Close(ModalResult::Cancel);
        return G_SOURCE_REMOVE;
      }, this);
    });
    // The termination handler exists only inside these braces, so a request made after the loop
    // ends reaches no dialog.
    g_main_loop_run(loop);
  }
  // With loop_ cleared, a later Close only records a result, and the next ShowModal resets it to
  // None.
  loop_ = nullptr;
  g_main_loop_unref(loop);
  // The window is hidden but kept, so ShowModal can run again; it is destroyed only in the
  // destructor.
  gtk_widget_hide(window_);
  return result_;
}

void GtkDialogWindow::Close(ModalResult result) {
  result_ = result;
  if (loop_) g_main_loop_quit(static_cast<GMainLoop*>(loop_));
}

bool GtkDialogWindow::Checked(int index) const {
  // An index out of range, a null entry or a widget that is not a toggle button reads as false.
  if (index < 0 || index >= static_cast<int>(controls_.size())) return false;
  GtkWidget* widget = controls_[index];
  return widget && GTK_IS_TOGGLE_BUTTON(widget) && gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(widget));
}

int GtkDialogWindow::Position(int index) const {
  if (index < 0 || index >= static_cast<int>(controls_.size())) return 0;
  GtkWidget* widget = controls_[index];
  if (!widget || !GTK_IS_RANGE(widget)) return 0;
  // Rounds to the nearest whole value: 2.6 gives 3.
  return static_cast<int>(gtk_range_get_value(GTK_RANGE(widget)) + 0.5);
}

GtkWidget* GtkDialogWindow::Find(const std::string& name) const {
  // Searches the whole widget tree, so names given only to scrollers and pages are found as well.
  return window_ ? FindNamed(window_, name) : nullptr;
}

bool GtkDialogWindow::SaveScreenshot(const std::string& pngPath) const {
  // A page switched just before may still wait for its layout; drawing a
  // widget before its allocation draws it wrongly.
  gtk_container_check_resize(GTK_CONTAINER(window_));
  const int w = gtk_widget_get_allocated_width(window_);
  const int h = gtk_widget_get_allocated_height(window_);
  // A window of 1 pixel or less in either direction gives false and no file.
  if (w <= 1 || h <= 1) return false;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  cairo_t* cr = cairo_create(surface);
  // The window is painted into an offscreen surface, not captured from the screen.
  gtk_widget_draw(window_, cr);
  cairo_destroy(cr);
  const bool ok = cairo_surface_write_to_png(surface, pngPath.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  return ok;
}

std::unique_ptr<DialogWindow> GtkDialogToolkit::Make(const DialogDesign& design, DialogEvents events) {
  return std::make_unique<GtkDialogWindow>(design, std::move(events));
}

void GtkDialogToolkit::ShowError(const DialogWindow* owner, const std::string& message) {
  // An owner of another toolkit, or none, gives an error box with no parent window.
  const auto* dialog = dynamic_cast<const GtkDialogWindow*>(owner);
  GtkWidget* box = gtk_message_dialog_new(dialog ? GTK_WINDOW(dialog->Window()) : nullptr, GTK_DIALOG_MODAL,
                                          GTK_MESSAGE_ERROR, GTK_BUTTONS_OK, "%s", message.c_str());
  gtk_window_set_title(GTK_WINDOW(box), ProgramBaseName(ProgramFilePath()).c_str());
  // Runs its own nested loop and returns once the box is dismissed.
  gtk_dialog_run(GTK_DIALOG(box));
  gtk_widget_destroy(box);
}

std::unique_ptr<DialogToolkit> OpenDialogToolkit() {
  // Without a display GTK cannot start, and the caller gets no toolkit.
  if (!InitGtk()) return nullptr;
  return std::make_unique<GtkDialogToolkit>();
}

}  // namespace ls
