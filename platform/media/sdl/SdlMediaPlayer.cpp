// The SDL2_mixer media players: music on the mixer's music stream, sounds on
// a mixer channel of their own, so a picture sound and the music can sound
// together.
//
// SDL2_mixer reports the end of music and of a channel on its audio thread
// (and from inside Mix_HaltMusic/Mix_HaltChannel on ours). Those hooks only
// post to the loop (PlayerBase); no Mix_* call is made there.
//
// Lock order: the mixer's audio lock, then HookMutex. No Mix_* call is made
// while HookMutex is held.
#include <SDL.h>
#include <SDL_mixer.h>

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/files/Files.h"
#include "platform/media/NativeMedia.h"
#include "platform/media/linux/FfmpegAudio.h"
#include "platform/media/PlayerBase.h"

namespace ls {
namespace {

// Guards the players' registration with the hooks below, so that a hook
// never reaches a player being destroyed.
std::mutex& HookMutex() {
  static std::mutex m;
  return m;
}

constexpr int kChannels = 8;

// Opens the audio device once for all players; closes it with the last one.
class AudioDevice {
 public:
  static bool Acquire() {
    if (users_++ > 0) return open_;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3 | MIX_INIT_FLAC | MIX_INIT_MID | MIX_INIT_OPUS |
             MIX_INIT_MOD);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 2048) != 0) {
      Mix_Quit();
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return false;
    }
    Mix_AllocateChannels(kChannels);
    open_ = true;
    return true;
  }
  static void Release() {
    if (--users_ > 0) return;
    if (!open_) return;
    Mix_HookMusicFinished(nullptr);
    Mix_ChannelFinished(nullptr);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    open_ = false;
  }

 private:
  static inline int users_ = 0;
  static inline bool open_ = false;
};

// A file read for a decoder that stops at once, as at the file's end, when
// `cancel` is set: a sound being decoded is abandoned without waiting for
// the decoder to get through the whole file.
SDL_RWops* OpenCancellable(const std::string& path, const std::atomic<bool>& cancel) {
  SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
  if (!file) return nullptr;
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) {
    SDL_RWclose(file);
    return nullptr;
  }
  rw->type = SDL_RWOPS_UNKNOWN;
  rw->hidden.unknown.data1 = file;
  rw->hidden.unknown.data2 = const_cast<std::atomic<bool>*>(&cancel);
  rw->size = [](SDL_RWops* c) -> Sint64 {
    return SDL_RWsize(static_cast<SDL_RWops*>(c->hidden.unknown.data1));
  };
  rw->seek = [](SDL_RWops* c, Sint64 offset, int whence) -> Sint64 {
    return SDL_RWseek(static_cast<SDL_RWops*>(c->hidden.unknown.data1), offset, whence);
  };
  rw->read = [](SDL_RWops* c, void* to, size_t size, size_t count) -> size_t {
    if (static_cast<std::atomic<bool>*>(c->hidden.unknown.data2)->load()) return 0;
    return SDL_RWread(static_cast<SDL_RWops*>(c->hidden.unknown.data1), to, size, count);
  };
  rw->write = [](SDL_RWops*, const void*, size_t, size_t) -> size_t { return 0; };
  rw->close = [](SDL_RWops* c) -> int {
    const int result = SDL_RWclose(static_cast<SDL_RWops*>(c->hidden.unknown.data1));
    SDL_FreeRW(c);
    return result;
  };
  return rw;
}

class SdlPlayerBase : public PlayerBase {
 public:
  explicit SdlPlayerBase(EventLoop& loop) : PlayerBase(loop), audio_(AudioDevice::Acquire()) {}
  ~SdlPlayerBase() override { AudioDevice::Release(); }

 protected:
  const bool audio_;
};

class SdlMusicPlayer : public SdlPlayerBase {
 public:
  explicit SdlMusicPlayer(EventLoop& loop) : SdlPlayerBase(loop) {
    {
      std::lock_guard lock(HookMutex());
      live_ = this;  // the music stream has one owner: the latest player
    }
    if (audio_) Mix_HookMusicFinished(&SdlMusicPlayer::Hook);
  }
  ~SdlMusicPlayer() override {
    Stop();
    std::lock_guard lock(HookMutex());
    if (live_ == this) live_ = nullptr;
  }

  void Play() override {
    Stop();
    if (fileName_.empty()) return;
    if (!audio_) return EndAtOnce();
    const std::string path = NativePath(fileName_);
    if (IsFfmpegAudioFile(path)) return PlayDecoded(path);
    music_ = Mix_LoadMUS(path.c_str());
    if (!music_) return EndAtOnce();
    Start(BeginPlay());
  }

  void Stop() override {
    ForgetPlay();  // the halt below reports an end that must not be delivered
    cancel_ = true;
    if (decoder_.joinable()) decoder_.join();
    if (music_) {
      Mix_HaltMusic();
      Mix_FreeMusic(music_);
      music_ = nullptr;
    }
    decoded_.clear();
    decoded_.shrink_to_fit();
  }

 private:
  static void SDLCALL Hook() {
    std::lock_guard lock(HookMutex());
    if (live_ && live_->CurrentPlay() != 0) live_->PostEnd(live_->CurrentPlay());
  }

  void Start(uint64_t id) {
    if (Mix_PlayMusic(music_, 1) != 0) {
      Mix_FreeMusic(music_);
      music_ = nullptr;
      PostEnd(id);
    }
  }

  // A track SDL2_mixer cannot read is decoded whole on a thread of its own
  // (a long one takes a second) and played from memory when ready.
  void PlayDecoded(const std::string& path) {
    const uint64_t id = BeginPlay();
    cancel_ = false;
    decoder_ = std::thread([this, id, path] {
      std::optional<PcmAudio> audio = DecodeFfmpegAudioFile(path, &cancel_);
      decoded_ = audio ? WavBytes(*audio) : std::vector<uint8_t>();
      PostWhileAlive([this, id] { Decoded(id); });
      SDL_TLSCleanup();  // SDL's error text of this thread, which SDL did not start
    });
  }

  // On the loop's thread: the decoding of playback `id` has ended.
  void Decoded(uint64_t id) {
    if (CurrentPlay() != id) return;  // stopped or replaced since; Stop let go of it all
    if (decoder_.joinable()) decoder_.join();  // decoded_ is then ours to read
    if (decoded_.empty()) return PostEnd(id);  // cannot be played: ends at once
    // The stream reads the bytes while it plays: they stay until Stop.
    music_ = Mix_LoadMUS_RW(SDL_RWFromConstMem(decoded_.data(), static_cast<int>(decoded_.size())), 1);
    if (!music_) return PostEnd(id);
    Start(id);
  }

  static inline SdlMusicPlayer* live_ = nullptr;  // guarded by HookMutex
  Mix_Music* music_ = nullptr;
  std::thread decoder_;
  std::atomic<bool> cancel_{false};
  std::vector<uint8_t> decoded_;  // written by the decoder, read once it is joined
};

class SdlSoundPlayer : public SdlPlayerBase {
 public:
  explicit SdlSoundPlayer(EventLoop& loop) : SdlPlayerBase(loop) {
    {
      std::lock_guard lock(HookMutex());
      for (int c = 0; c < kChannels; ++c)
        if (!owners_[c]) {
          owners_[c] = this;
          channel_ = c;
          break;
        }
    }
    if (audio_) Mix_ChannelFinished(&SdlSoundPlayer::Hook);
  }
  ~SdlSoundPlayer() override {
    Stop();
    std::lock_guard lock(HookMutex());
    if (channel_ >= 0) owners_[channel_] = nullptr;
  }

  // A sound is decoded whole before it plays, which for a long compressed
  // file takes up to a second: that happens on a thread of its own, and the
  // sound starts when it is ready.
  void Play() override {
    Stop();
    if (fileName_.empty()) return;
    if (!audio_ || channel_ < 0) return EndAtOnce();
    const uint64_t id = BeginPlay();
    cancel_ = false;
    loading_ = id;
    loader_ = std::thread([this, id, path = NativePath(fileName_)] {
      Mix_Chunk* chunk = nullptr;
      if (IsFfmpegAudioFile(path)) {
        if (const std::optional<PcmAudio> audio = DecodeFfmpegAudioFile(path, &cancel_)) {
          const std::vector<uint8_t> wav = WavBytes(*audio);
          chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
        }
      } else if (SDL_RWops* rw = OpenCancellable(path, cancel_)) {
        chunk = Mix_LoadWAV_RW(rw, 1);
      }
      ready_ = chunk;
      PostWhileAlive([this, id] { Loaded(id); });
      SDL_TLSCleanup();  // SDL's error text of this thread, which SDL did not start
    });
  }

  void Stop() override {
    ForgetPlay();
    EndLoading();
    if (chunk_) {
      Mix_HaltChannel(channel_);
      Mix_FreeChunk(chunk_);
      chunk_ = nullptr;
    }
  }

 private:
  // Abandons a sound being decoded and lets go of one decoded but not started.
  void EndLoading() {
    cancel_ = true;
    if (loader_.joinable()) loader_.join();
    if (ready_) Mix_FreeChunk(ready_);
    ready_ = nullptr;
    loading_ = 0;
  }

  // On the loop's thread: the decoding of playback `id` has ended.
  void Loaded(uint64_t id) {
    // Stopped, and perhaps replaced, since: Stop let go of what it decoded.
    if (loading_ != id) return;
    loading_ = 0;
    if (loader_.joinable()) loader_.join();  // ready_ is then ours to read
    Mix_Chunk* const ready = std::exchange(ready_, nullptr);
    if (CurrentPlay() != id) {
      if (ready) Mix_FreeChunk(ready);
      return;
    }
    if (!ready) return PostEnd(id);  // cannot be played: ends at once
    chunk_ = ready;
    if (Mix_PlayChannel(channel_, chunk_, 0) < 0) {
      Mix_FreeChunk(chunk_);
      chunk_ = nullptr;
      PostEnd(id);
    }
  }

  static void SDLCALL Hook(int channel) {
    if (channel < 0 || channel >= kChannels) return;
    std::lock_guard lock(HookMutex());
    SdlSoundPlayer* p = owners_[channel];
    if (p && p->CurrentPlay() != 0) p->PostEnd(p->CurrentPlay());
  }

  static inline std::array<SdlSoundPlayer*, kChannels> owners_{};  // guarded by HookMutex
  Mix_Chunk* chunk_ = nullptr;
  int channel_ = -1;
  std::thread loader_;
  std::atomic<bool> cancel_{false};
  Mix_Chunk* ready_ = nullptr;  // written by the loader, read once it is joined
  uint64_t loading_ = 0;        // the playback the loader decodes for; 0 when none
};

}  // namespace

std::unique_ptr<MediaPlayer> CreateNativeMediaPlayer(MediaRole role, EventLoop& loop) {
  if (role == MediaRole::kMusic) return std::make_unique<SdlMusicPlayer>(loop);
  return std::make_unique<SdlSoundPlayer>(loop);
}

}  // namespace ls
