/*
 * Loads FFmpeg's libraries at run time, decodes asf or WAV audio held in memory into the player's
 * PCM form, and writes such PCM back out as WAV bytes. Libraries() opens the four libraries once
 * per process and puts each listed function into one table; ok is set only when all are found, and
 * decoding returns nothing until it is. DecodeFfmpegAudio reads the bytes through ReadSource and
 * SeekSource and admits only the asf and wav containers and the kCodecs decoders. It resamples
 * every frame to interleaved stereo 16-bit at PcmAudio::kRate and stops at a time limit, at the
 * end of the data, or when the cancel flag is set.
 */
#include "platform/media/linux/FfmpegAudio.h"

#include <dlfcn.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/dict.h>
#include <libavutil/mem.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <type_traits>

#include "platform/files/Files.h"
#include "platform/media/MediaPlayers.h"

namespace ls {

namespace {

// Two levels, so that a macro such as LIBAVUTIL_VERSION_MAJOR is expanded to its number before
// being quoted; with one level the macro's name itself would become the string.
#define LS_STRINGIFY2(x) #x
#define LS_STRINGIFY(x) LS_STRINGIFY2(x)

// The functions used, found in the libraries of the versions the headers
// describe (their sonames carry the major version): one list for the
// pointers and their look-up.
#define LS_FFMPEG_FUNCTIONS(X) \
  X(avformat_alloc_context) \
  X(avformat_open_input) \
  X(avformat_find_stream_info) \
  X(av_find_best_stream) \
  X(avformat_close_input) \
  X(av_read_frame) \
  X(avio_alloc_context) \
  X(avio_context_free) \
  X(avcodec_alloc_context3) \
  X(avcodec_parameters_to_context) \
  X(avcodec_open2) \
  X(avcodec_send_packet) \
  X(avcodec_receive_frame) \
  X(avcodec_free_context) \
  X(av_packet_alloc) \
  X(av_packet_free) \
  X(av_packet_unref) \
  X(av_frame_alloc) \
  X(av_frame_free) \
  X(av_malloc) \
  X(av_free) \
  X(av_dict_set) \
  X(av_dict_free) \
  X(av_channel_layout_default) \
  X(av_log_set_level) \
  X(swr_alloc_set_opts2) \
  X(swr_init) \
  X(swr_convert) \
  X(swr_get_out_samples) \
  X(swr_free)

// Each pointer takes its type from the header's declaration through decltype, so a call through
// the table is checked like a direct call.
struct Ffmpeg {
#define LS_FN(name) decltype(&::name) name = nullptr;
  LS_FFMPEG_FUNCTIONS(LS_FN)
#undef LS_FN
  bool ok = false;
};

// std::call_once makes the first call load the libraries even when several threads ask at once; a
// failed load leaves ok false, and it is never tried again.
const Ffmpeg& Libraries() {
  static Ffmpeg f;
  static std::once_flag once;
  std::call_once(once, [] {
    const char* names[] = {
        "libavutil.so." LS_STRINGIFY(LIBAVUTIL_VERSION_MAJOR),
        "libswresample.so." LS_STRINGIFY(LIBSWRESAMPLE_VERSION_MAJOR),
        "libavcodec.so." LS_STRINGIFY(LIBAVCODEC_VERSION_MAJOR),
        "libavformat.so." LS_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR)};
    // The handles are never closed, so the resolved pointers stay valid for the process's life.
    void* handles[4] = {};
    for (int i = 0; i < 4; ++i) {
      handles[i] = dlopen(names[i], RTLD_NOW | RTLD_LOCAL);
      if (!handles[i]) return;  // kept loaded for the process's life
    }
    bool all = true;
    // RTLD_LOCAL keeps the symbols out of the global namespace, so each name is looked up handle
    // by handle and the first match wins; a missing name clears `all`, but the search goes on.
    auto find = [&](auto& fn, const char* name) {
      for (void* h : handles)
        if (void* sym = dlsym(h, name)) {
          fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(sym);
          return;
        }
      all = false;
    };
#define LS_FIND(name) find(f.name, #name);
    LS_FFMPEG_FUNCTIONS(LS_FIND)
#undef LS_FIND
    if (!all) return;
    f.av_log_set_level(AV_LOG_QUIET);  // a damaged file is our message, not the library's
    f.ok = true;
  });
  return f;
}

// The containers and codecs of the audio Windows packages carry.
constexpr const char* kFormats = "asf,wav";
// Passed to FFmpeg as its codec whitelist, and checked again against the decoder
// av_find_best_stream picks.
constexpr const char* kCodecs[] = {"wmav1", "wmav2", "wmapro", "wmalossless", "wmavoice",
                                   "mp3", "mp3float", "mp2", "mp2float", "gsm_ms",
                                   "adpcm_ms", "adpcm_ima_wav", "pcm_s16le", "pcm_u8"};

bool AllowedCodec(const char* name) {
  return name && std::any_of(std::begin(kCodecs), std::end(kCodecs),
                             [&](const char* c) { return std::strcmp(c, name) == 0; });
}

// Joins the names with commas for the codec_whitelist option, giving "wmav1,wmav2,...".
std::string CodecList() {
  std::string list;
  for (const char* c : kCodecs) list += (list.empty() ? "" : ",") + std::string(c);
  return list;
}

// The bytes being read, for FFmpeg's reader.
struct Source {
  // Not owned: the bytes must outlive the decoding.
  std::span<const uint8_t> bytes;
  // The read position; SeekSource keeps it within 0..size.
  size_t at = 0;
  const std::atomic<bool>* cancel = nullptr;
};

// FFmpeg's read callback. It copies up to `size` bytes from `at`, reports AVERROR_EOF rather than
// 0 at the end, and returns AVERROR_EXIT once cancel is set, which aborts the read FFmpeg is
// making.
int ReadSource(void* opaque, uint8_t* to, int size) {
  Source& s = *static_cast<Source*>(opaque);
  if (s.cancel && s.cancel->load()) return AVERROR_EXIT;
  // A negative request counts as 0. With 100 bytes, at 90 and a request of 32768, n is 10.
  const size_t n = std::min(static_cast<size_t>(std::max(size, 0)), s.bytes.size() - s.at);
  if (n == 0) return AVERROR_EOF;
  std::memcpy(to, s.bytes.data() + s.at, n);
  s.at += n;
  return static_cast<int>(n);
}

// FFmpeg's seek callback. AVSEEK_SIZE asks for the size and moves nothing; the AVSEEK_FORCE bit is
// ignored.
int64_t SeekSource(void* opaque, int64_t offset, int whence) {
  Source& s = *static_cast<Source*>(opaque);
  const int64_t size = static_cast<int64_t>(s.bytes.size());
  if ((whence & AVSEEK_SIZE) != 0) return size;
  int64_t to = offset;
  switch (whence & ~AVSEEK_FORCE) {
    case SEEK_SET: break;
    case SEEK_CUR: to += static_cast<int64_t>(s.at); break;
    case SEEK_END: to += size; break;
    default: return -1;
  }
  // A target outside the bytes fails and leaves `at` alone: with 100 bytes, at 40 and SEEK_CUR
  // -50, `to` is -10, so the result is -1.
  if (to < 0 || to > size) return -1;
  s.at = static_cast<size_t>(to);
  return to;
}

// Least significant byte first: PutLe(out, 16, 2) appends 0x10, 0x00.
void PutLe(std::vector<uint8_t>& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

}  // namespace

bool IsFfmpegAudioFile(const std::string& path) {
  std::vector<uint8_t> head;
  if (const std::unique_ptr<InputFile> file = InputFile::Open(path)) {
    // At most the first 64 bytes; when the file is missing or unreadable, the head stays empty and
    // the name's extension alone decides.
    head.resize(static_cast<size_t>(std::clamp<int64_t>(file->Size(), 0, 64)));
    if (!file->ReadAt(0, head.data(), head.size())) head.clear();
  }
  return IsWindowsMediaAudio(head, path);
}

bool FfmpegAudioAvailable() { return Libraries().ok; }

std::optional<PcmAudio> DecodeFfmpegAudio(std::span<const uint8_t> bytes,
                                          const std::atomic<bool>* cancel, uint32_t maxSeconds) {
  const Ffmpeg& f = Libraries();
  if (!f.ok || bytes.empty()) return std::nullopt;
  Source source{bytes, 0, cancel};

  // The buffer comes from av_malloc because FFmpeg may swap it for another; the write flag 0 makes
  // the context read-only.
  constexpr int kBuffer = 1 << 15;
  auto* buffer = static_cast<unsigned char*>(f.av_malloc(kBuffer));
  if (!buffer) return std::nullopt;
  AVIOContext* io = f.avio_alloc_context(buffer, kBuffer, 0, &source, &ReadSource, nullptr,
                                         &SeekSource);
  if (!io) {
    f.av_free(buffer);
    return std::nullopt;
  }
  AVFormatContext* format = f.avformat_alloc_context();
  AVCodecContext* codec = nullptr;
  SwrContext* swr = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;
  // Everything allocated is let go on every way out.
  struct Cleanup {
    // References, so that the destructor frees what the variables hold on the way out, including
    // those assigned after Cleanup is built.
    const Ffmpeg& f;
    AVIOContext*& io;
    AVFormatContext*& format;
    AVCodecContext*& codec;
    SwrContext*& swr;
    AVPacket*& packet;
    AVFrame*& frame;
    ~Cleanup() {
      f.av_frame_free(&frame);
      f.av_packet_free(&packet);
      f.swr_free(&swr);
      f.avcodec_free_context(&codec);
      f.avformat_close_input(&format);
      // Freed through io->buffer, not `buffer`, since FFmpeg may have replaced the buffer; this
      // must come before avio_context_free clears io.
      if (io) f.av_free(io->buffer);
      f.avio_context_free(&io);
    }
  } cleanup{f, io, format, codec, swr, packet, frame};
  if (!format) return std::nullopt;
  format->pb = io;
  // With custom I/O, avformat_close_input leaves pb to be freed here.
  format->flags |= AVFMT_FLAG_CUSTOM_IO;

  AVDictionary* options = nullptr;
  f.av_dict_set(&options, "format_whitelist", kFormats, 0);
  f.av_dict_set(&options, "codec_whitelist", CodecList().c_str(), 0);
  // Probing reads at most 1 MiB before a format is chosen.
  f.av_dict_set(&options, "probesize", "1048576", 0);
  const int opened = f.avformat_open_input(&format, nullptr, nullptr, &options);
  f.av_dict_free(&options);
  // It also sets `format` to null, so Cleanup's close does nothing.
  if (opened < 0) return std::nullopt;  // avformat_open_input freed the context
  if (f.avformat_find_stream_info(format, nullptr) < 0) return std::nullopt;
  const AVCodec* decoder = nullptr;
  const int stream = f.av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
  // The decoder is checked by name, since av_find_best_stream picks one without the open's
  // whitelist.
  if (stream < 0 || !decoder || !AllowedCodec(decoder->name)) return std::nullopt;

  codec = f.avcodec_alloc_context3(decoder);
  if (!codec || f.avcodec_parameters_to_context(codec, format->streams[stream]->codecpar) < 0 ||
      f.avcodec_open2(codec, decoder, nullptr) < 0)
    return std::nullopt;
  // Only sample rates from 1 to 384000 and at least one channel are accepted.
  if (codec->sample_rate <= 0 || codec->sample_rate > 384000 || codec->ch_layout.nb_channels <= 0)
    return std::nullopt;
  AVChannelLayout in = codec->ch_layout;
  // A layout without an order becomes the default one for its channel count, so the resampler
  // knows the channels' places.
  if (in.order == AV_CHANNEL_ORDER_UNSPEC) f.av_channel_layout_default(&in, in.nb_channels);
  AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
  if (f.swr_alloc_set_opts2(&swr, &stereo, AV_SAMPLE_FMT_S16, PcmAudio::kRate, &in,
                            codec->sample_fmt, codec->sample_rate, 0, nullptr) < 0 ||
      f.swr_init(swr) < 0)
    return std::nullopt;

  packet = f.av_packet_alloc();
  frame = f.av_frame_alloc();
  if (!packet || !frame) return std::nullopt;
  PcmAudio audio;
  // Counted in int16 values, two per stereo frame: maxSeconds × kRate × 2.
  const size_t limit = static_cast<size_t>(maxSeconds) * PcmAudio::kRate * 2;
  bool any = false;
  // swr_get_out_samples gives an upper bound, so the vector grows by that much and shrinks to what
  // swr_convert made; a null call flushes the samples the resampler still holds.
  auto convert = [&](const uint8_t** data, int count) {
    const int room = f.swr_get_out_samples(swr, count);
    if (room <= 0) return;
    const size_t start = audio.samples.size();
    audio.samples.resize(start + static_cast<size_t>(room) * 2);
    uint8_t* out = reinterpret_cast<uint8_t*>(audio.samples.data() + start);
    const int made = f.swr_convert(swr, &out, room, data, count);
    audio.samples.resize(start + static_cast<size_t>(std::max(made, 0)) * 2);
  };
  // Takes every frame the decoder has ready; `any` records that at least one frame was decoded.
  auto drain = [&] {
    while (f.avcodec_receive_frame(codec, frame) == 0) {
      convert(const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
      any = true;
    }
  };
  // The limit is checked between packets, so the output may run past it by one packet's samples;
  // those are cut off after the loop.
  while (audio.samples.size() < limit) {
    if (cancel && cancel->load()) return std::nullopt;
    const int read = f.av_read_frame(format, packet);
    if (read < 0) break;  // the end, or damage past which nothing is read
    // Packets of other streams, and those the decoder refuses, are passed over; every packet is
    // unreferenced before the next read.
    if (packet->stream_index == stream && f.avcodec_send_packet(codec, packet) >= 0) drain();
    f.av_packet_unref(packet);
  }
  // A null packet puts the decoder into draining, so the drain after it receives the last frames.
  f.avcodec_send_packet(codec, nullptr);
  drain();
  convert(nullptr, 0);
  if (!any || audio.samples.empty()) return std::nullopt;
  if (audio.samples.size() > limit) audio.samples.resize(limit);
  return audio;
}

std::optional<PcmAudio> DecodeFfmpegAudioFile(const std::string& path,
                                              const std::atomic<bool>* cancel) {
  const std::optional<std::vector<uint8_t>> bytes = ReadWholeFile(path);
  if (!bytes) return std::nullopt;
  return DecodeFfmpegAudio(*bytes, cancel);
}

// A 44-byte header of a PCM WAV: stereo, 16-bit, kRate samples a second, kRate × 4 bytes a second,
// 4 bytes a frame. With 1000 samples, the data holds 2000 bytes, the RIFF size is 2036 and the
// whole is 2044 bytes.
std::vector<uint8_t> WavBytes(const PcmAudio& audio) {
  const uint32_t data = static_cast<uint32_t>(audio.samples.size() * sizeof(int16_t));
  std::vector<uint8_t> out;
  out.reserve(44 + data);
  out.insert(out.end(), {'R', 'I', 'F', 'F'});
  PutLe(out, 36 + data, 4);
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  PutLe(out, 16, 4);
  PutLe(out, 1, 2);  // PCM
  PutLe(out, 2, 2);
  PutLe(out, PcmAudio::kRate, 4);
  PutLe(out, PcmAudio::kRate * 4, 4);
  PutLe(out, 4, 2);
  PutLe(out, 16, 2);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  PutLe(out, data, 4);
  const auto* p = reinterpret_cast<const uint8_t*>(audio.samples.data());
  out.insert(out.end(), p, p + data);  // little-endian samples, as on every system we build for
  return out;
}

}  // namespace ls
