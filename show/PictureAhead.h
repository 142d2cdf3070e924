#pragma once
// Slide pictures decoded away from the loop's thread, the next one while the
// current one is on screen.
//
// A large photo takes tens to hundreds of milliseconds to decode; done on the
// loop's thread at the slide's tick it holds up the transition's first frame
// and every key. The show asks for the picture it will show next as soon as
// it knows which one that is, and takes it at the tick: at once when it is
// ready, or as soon as its decoding ends. Nothing decoded is kept beyond the
// one picture asked for.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/app/EventLoop.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Picture.h"

namespace ls {

struct PictureRequest {
  std::string path;
  PictureLoadOptions options;

  friend bool operator==(const PictureRequest&, const PictureRequest&) = default;
};

struct LoadedPicture {
  std::optional<Bitmap> picture;
  PictureError error = PictureError::kNone;
};

// Decodes a request and hands the result back on the loop's thread.
class PictureDecoder {
 public:
  using Done = std::function<void(LoadedPicture)>;
  virtual ~PictureDecoder() = default;
  // `done` runs on the loop's thread once the picture is decoded: posted
  // through the loop, or (a decoder working in place) before Start returns.
  virtual void Start(const PictureRequest& request, Done done) = 0;
};

// Decodes in place, on the caller's thread: the simulator's choice, where
// decoding takes no time of the show's clock.
class InPlacePictureDecoder : public PictureDecoder {
 public:
  void Start(const PictureRequest& request, Done done) override;
};

// Decodes on a thread of its own, one request after the other, and posts
// each result through the loop. Destruction waits for the picture being
// decoded (results not yet delivered are dropped).
class ThreadPictureDecoder : public PictureDecoder {
 public:
  explicit ThreadPictureDecoder(EventLoop& loop);
  ~ThreadPictureDecoder() override;
  ThreadPictureDecoder(const ThreadPictureDecoder&) = delete;
  ThreadPictureDecoder& operator=(const ThreadPictureDecoder&) = delete;
  void Start(const PictureRequest& request, Done done) override;

 private:
  void Work();

  EventLoop& loop_;
  std::mutex m_;
  std::condition_variable cv_;
  std::deque<std::pair<PictureRequest, Done>> queue_;
  bool stopping_ = false;
  // Results posted to the loop are delivered only while this lives.
  const std::shared_ptr<char> alive_ = std::make_shared<char>();
  std::thread worker_;
};

// The one picture asked for ahead of its showing.
class PictureAhead {
 public:
  explicit PictureAhead(PictureDecoder& decoder) : decoder_(decoder) {}
  PictureAhead(const PictureAhead&) = delete;
  PictureAhead& operator=(const PictureAhead&) = delete;

  // Starts decoding `request` unless it is already held or on its way; a
  // different picture held or on its way is dropped.
  void Prefetch(const PictureRequest& request);
  // Hands over the picture of `request` through `done` (on the loop's
  // thread): at once when it is held, else when its decoding ends. What is
  // held is let go: the next showing decodes again.
  void Take(const PictureRequest& request, PictureDecoder::Done done);
  // Drops everything: no `done` given before runs after this.
  void Clear();

 private:
  void Arrived(uint64_t generation, LoadedPicture result);

  PictureDecoder& decoder_;
  std::optional<PictureRequest> request_;  // held or on its way
  std::optional<LoadedPicture> held_;
  PictureDecoder::Done waiting_;
  uint64_t generation_ = 0;
  // Decodings that end after this is gone deliver nothing.
  const std::shared_ptr<char> alive_ = std::make_shared<char>();
};

}  // namespace ls
