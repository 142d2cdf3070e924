/*
 * Decodes slide pictures either on the caller's thread or on one worker thread that posts each
 * result back through the event loop. PictureAhead tracks a single request: every decoding carries
 * the generation current at its start, so results for a request dropped since are ignored. A
 * result that arrives before Take is held; one that arrives after Take goes straight to Take's
 * callback.
 */
#include "show/PictureAhead.h"

#include <utility>

namespace ls {

namespace {

LoadedPicture Decode(const PictureRequest& request) {
  LoadedPicture out;
  out.picture = LoadPictureFile(request.path, &out.error, request.options);
  return out;
}

}  // namespace

void InPlacePictureDecoder::Start(const PictureRequest& request, Done done) {
  done(Decode(request));
}

ThreadPictureDecoder::ThreadPictureDecoder(EventLoop& loop)
    : loop_(loop), worker_([this] { Work(); }) {}

ThreadPictureDecoder::~ThreadPictureDecoder() {
  {
    std::lock_guard lock(m_);
    stopping_ = true;
    // Queued jobs are discarded, so the worker finishes only the picture it is decoding; their
    // callbacks never run.
    queue_.clear();
  }
  cv_.notify_all();
  worker_.join();
}

void ThreadPictureDecoder::Start(const PictureRequest& request, Done done) {
  {
    std::lock_guard lock(m_);
    queue_.emplace_back(request, std::move(done));
  }
  cv_.notify_all();
}

void ThreadPictureDecoder::Work() {
  for (;;) {
    std::pair<PictureRequest, Done> job;
    {
      std::unique_lock lock(m_);
      cv_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      // Stopping wins over a non-empty queue.
      if (stopping_) return;
      job = std::move(queue_.front());
      queue_.pop_front();
    }
    auto result = std::make_shared<LoadedPicture>(Decode(job.first));
    loop_.Post([alive = std::weak_ptr<char>(alive_), done = std::move(job.second), result] {
      // Runs later on the loop's thread, possibly after the decoder is destroyed.
      if (!alive.expired()) done(std::move(*result));
    });
  }
}

void PictureAhead::Prefetch(const PictureRequest& request) {
  // Asking again for the same picture keeps its decoding going.
  if (request_ && *request_ == request) return;
  Clear();
  request_ = request;
  const uint64_t generation = generation_;
  decoder_.Start(request, [this, generation, alive = std::weak_ptr<char>(alive_)](
                              LoadedPicture result) {
    if (!alive.expired()) Arrived(generation, std::move(result));
  });
}

void PictureAhead::Take(const PictureRequest& request, PictureDecoder::Done done) {
  Prefetch(request);
  waiting_ = std::move(done);
  // A result that arrived before Take is delivered now.
  if (held_) Arrived(generation_, std::move(*std::exchange(held_, std::nullopt)));
}

void PictureAhead::Clear() {
  // Results of earlier generations now fail the check in Arrived.
  ++generation_;
  request_.reset();
  held_.reset();
  waiting_ = nullptr;
}

void PictureAhead::Arrived(uint64_t generation, LoadedPicture result) {
  if (generation != generation_) return;  // for a request dropped since
  if (!waiting_) {
    held_ = std::move(result);
    return;
  }
  // Handed over and forgotten: the next showing decodes again.
  PictureDecoder::Done done = std::exchange(waiting_, nullptr);
  // Clearing first lets done start a new Prefetch that stays in place.
  Clear();
  done(std::move(result));
}

}  // namespace ls
