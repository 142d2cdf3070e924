// The headless media player: no sound, but a track takes its playing time on
// the loop's clock, so a simulated show hears its tracks end when a real one
// would.
#include <memory>

#include "platform/media/MediaPlayers.h"
#include "platform/media/PlayerBase.h"

namespace ls {
namespace {

class HeadlessMediaPlayer : public PlayerBase {
 public:
  explicit HeadlessMediaPlayer(EventLoop& loop) : PlayerBase(loop), timer_(loop) {
    timer_.OnTimer = [this] {
      timer_.SetEnabled(false);
      DeliverEnd(CurrentPlay());
    };
  }

  void Play() override {
    Stop();
    if (fileName_.empty()) return;
    const std::optional<uint32_t> ms = HeadlessPlayingTimeMs(fileName_);
    if (!ms || *ms == 0) return EndAtOnce();
    BeginPlay();
    timer_.SetInterval(*ms);
    timer_.SetEnabled(true);
  }

  void Stop() override {
    ForgetPlay();
    timer_.SetEnabled(false);
  }

 private:
  Timer timer_;
};

}  // namespace

std::unique_ptr<MediaPlayer> CreateHeadlessMediaPlayer(EventLoop& loop) {
  return std::make_unique<HeadlessMediaPlayer>(loop);
}

}  // namespace ls
