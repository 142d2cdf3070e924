#pragma once
// What the players of every media backend share: the file name, and the end
// of a playback reported once, on the loop's thread, and only while that
// playback is still the player's current one. A stopped or replaced track
// never reports an end, a finished one reports it once, and never from
// inside Play or Stop.
//
// A backend calls BeginPlay when a playback starts, ForgetPlay when it stops
// one, and PostEnd (from any thread: a mixer's audio thread, say) or
// DeliverEnd (on the loop's thread) when the playback reaches its end.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/app/EventLoop.h"
#include "platform/media/MediaPlayer.h"

namespace ls {

class PlayerBase : public MediaPlayer {
 public:
  explicit PlayerBase(EventLoop& loop) : loop_(loop) {}

  // Stops what plays, then keeps the new file name.
  void SetFileName(const std::string& path) override {
    Stop();
    fileName_ = path;
  }
  const std::string& FileName() const override { return fileName_; }

 protected:
  // A new playback: an end of any earlier one is no longer delivered.
  // Returns the playback's id (never 0).
  uint64_t BeginPlay() {
    const uint64_t id = NextPlayId();
    state_->current = id;
    return id;
  }
  // No playback is current: an end already on its way is not delivered.
  void ForgetPlay() { state_->current = 0; }
  // The current playback's id; 0 when none.
  uint64_t CurrentPlay() const { return state_->current; }

  // Posts the end of playback `id` to the loop. Safe from any thread while
  // the player exists; the delivery checks that it still does (players are
  // destroyed on the loop's thread, so it cannot go away during delivery).
  void PostEnd(uint64_t id) {
    PostWhileAlive([this, id] { DeliverEnd(id); });
  }
  // Posts `task` to the loop, where it runs only if the player still exists.
  // Safe from any thread while the player exists.
  void PostWhileAlive(std::function<void()> task) {
    loop_.Post([task = std::move(task), state = std::weak_ptr<State>(state_)] {
      if (!state.expired()) task();
    });
  }
  // A file that cannot be played ends at once, through the loop.
  void EndAtOnce() { PostEnd(BeginPlay()); }

  // On the loop's thread: raises OnEndOfStream when `id` is still current.
  void DeliverEnd(uint64_t id) {
    uint64_t expected = id;
    if (id == 0 || !state_->current.compare_exchange_strong(expected, 0)) return;
    if (OnEndOfStream) OnEndOfStream();
  }

  EventLoop& loop_;
  std::string fileName_;

 private:
  struct State {
    std::atomic<uint64_t> current{0};
  };
  // Ids are unique across players, so that an id can never come back.
  static uint64_t NextPlayId() {
    static std::atomic<uint64_t> next{1};
    return next++;
  }

  const std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace ls
