// Chooses the media player backend.
#include "platform/media/MediaPlayers.h"

#include "platform/media/NativeMedia.h"

namespace ls {

// Defined beside the headless player.
std::unique_ptr<MediaPlayer> CreateHeadlessMediaPlayer(EventLoop& loop);

std::unique_ptr<MediaPlayer> CreateMediaPlayer(BackendKind backend, MediaRole role,
                                               EventLoop& loop) {
  // Every backend other than kNative, kHeadless included, gets the headless player, which ignores
  // the role.
  if (backend == BackendKind::kNative) return CreateNativeMediaPlayer(role, loop);
  return CreateHeadlessMediaPlayer(loop);
}

}  // namespace ls
