#include "platform/media/VideoPlayer.h"
#include "platform/modules/video/VideoModule.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <deque>
#include <mutex>

#include "platform/audio/Decoder.h"
#include "platform/audio/Performance.h"

namespace platform::media {

namespace {

// Decoded sound kept ahead of the output at most (frames); more is dropped, so a device
// that does not take it (the loopback device between steps) holds nothing up.
constexpr size_t kMaxBufferedSoundFrames = static_cast<size_t>(audio::kOutputRate) * 10;
// While the pictures have ended and the sound goes on, it is decoded this far ahead.
constexpr int64_t kSoundLeadMs = 1000;
// A picture's time when neither the packet nor the stream says it.
constexpr int64_t kDefaultFrameMs = 40;

// The sound of the video, as the mixer takes it: frames decoded on the game's thread,
// taken on the output's.
class VideoSound : public audio::StreamSource {
 public:
  int32_t RenderAdd(float* out, int32_t frames, float) override {
    std::lock_guard<std::mutex> lock(mutex_);
    const int32_t n = static_cast<int32_t>(std::min<size_t>(static_cast<size_t>(frames), samples_.size() / 2));
    for (int32_t i = 0; i < 2 * n; ++i) {
      out[i] += samples_.front();
      samples_.pop_front();
    }
    // Until the sound has ended, a gap in the decoding is silence, not the end.
    return finished_ ? n : frames;
  }
  void Push(const float* samples, int32_t frames) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (samples_.size() / 2 + static_cast<size_t>(frames) > kMaxBufferedSoundFrames) return;
    samples_.insert(samples_.end(), samples, samples + 2 * static_cast<size_t>(frames));
  }
  void Finish() {
    std::lock_guard<std::mutex> lock(mutex_);
    finished_ = true;
  }

 private:
  std::mutex mutex_;
  std::deque<float> samples_;
  bool finished_ = false;
};

int64_t ToMs(int64_t ts, AVRational tb) { return av_rescale_q(ts, tb, AVRational{1, 1000}); }

}  // namespace

struct FfmpegState {
  std::string path;
  AVFormatContext* format = nullptr;
  AVCodecContext* video = nullptr;
  AVCodecContext* audio = nullptr;
  int video_stream = -1;
  int audio_stream = -1;
  SwsContext* scaler = nullptr;
  SwrContext* resampler = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* pending = nullptr;  // the next picture, decoded but not yet due
  AVFrame* shown = nullptr;
  AVFrame* sound_frame = nullptr;
  int32_t width = 0, height = 0;

  bool pending_valid = false;
  int64_t pending_ms = 0, pending_duration_ms = 0;
  bool demux_ended = false, video_flushed = false, video_ended = false, sound_ended = false;
  int64_t pictures_end_ms = 0;  // the end of the last picture decoded
  int64_t next_ms = 0;          // where a picture without a time goes
  int64_t sound_frames = 0;     // frames of sound decoded (at the output rate)
  int64_t decoded = 0;
  std::vector<uint32_t> picture;
  std::vector<float> converted;

  bool playing = false;
  int64_t start_ms = 0, position_ms = 0;
  audio::Performance* performance = nullptr;
  std::shared_ptr<VideoSound> sound;
  std::unique_ptr<audio::AudioPath> sound_path;

  ~FfmpegState() { Free(); }

  void Free() {
    StopSound();
    sws_freeContext(scaler);
    scaler = nullptr;
    swr_free(&resampler);
    av_frame_free(&pending);
    av_frame_free(&shown);
    av_frame_free(&sound_frame);
    av_packet_free(&packet);
    avcodec_free_context(&video);
    avcodec_free_context(&audio);
    avformat_close_input(&format);
    video_stream = audio_stream = -1;
    width = height = 0;
    pending_valid = demux_ended = video_flushed = video_ended = sound_ended = false;
    pictures_end_ms = next_ms = sound_frames = decoded = 0;
    picture.clear();
    playing = false;
    start_ms = position_ms = 0;
  }

  void StopSound() {
    if (performance && sound) performance->StopStream(*sound);
    sound.reset();
    sound_path.reset();
  }

  static AVCodecContext* OpenDecoder(AVStream* stream) {
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec) return nullptr;
    AVCodecContext* c = avcodec_alloc_context3(codec);
    if (!c) return nullptr;
    if (avcodec_parameters_to_context(c, stream->codecpar) < 0 || avcodec_open2(c, codec, nullptr) < 0) {
      avcodec_free_context(&c);
      return nullptr;
    }
    return c;
  }

  bool Open(const std::string& file) {
    Free();
    path = file;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    const std::string url = "file:" + file;  // the name is a file's, never a protocol's
    const int r = avformat_open_input(&format, url.c_str(), nullptr, &options);
    av_dict_free(&options);
    if (r < 0) return false;
    if (avformat_find_stream_info(format, nullptr) < 0) return Fail();
    video_stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (video_stream < 0) return Fail();
    video = OpenDecoder(format->streams[video_stream]);
    if (!video) return Fail();
    width = video->width;
    height = video->height;
    if (width < 1 || height < 1 || width > kMaxVideoSide || height > kMaxVideoSide ||
        int64_t{width} * height > kMaxVideoPixels)
      return Fail();
    audio_stream = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, video_stream, nullptr, 0);
    if (audio_stream >= 0) {
      audio = OpenDecoder(format->streams[audio_stream]);
      if (!audio) audio_stream = -1;
    }
    sound_ended = !audio;
    packet = av_packet_alloc();
    pending = av_frame_alloc();
    shown = av_frame_alloc();
    sound_frame = av_frame_alloc();
    if (!packet || !pending || !shown || !sound_frame) return Fail();
    return true;
  }

  bool Fail() {
    Free();
    return false;
  }

  // A picture's time and length from its stream, counted from the stream's start.
  void TimePending() {
    const AVStream* s = format->streams[video_stream];
    const int64_t start = s->start_time != AV_NOPTS_VALUE ? s->start_time : 0;
    const int64_t ts = pending->best_effort_timestamp;
    pending_ms = ts != AV_NOPTS_VALUE ? std::max<int64_t>(0, ToMs(ts - start, s->time_base)) : next_ms;
#if LIBAVUTIL_VERSION_MAJOR < 58
    const int64_t duration = pending->pkt_duration;
#else
    const int64_t duration = pending->duration;
#endif
    pending_duration_ms = duration > 0 ? ToMs(duration, s->time_base) : 0;
    if (pending_duration_ms <= 0) {
      const AVRational rate = s->avg_frame_rate.num > 0 && s->avg_frame_rate.den > 0 ? s->avg_frame_rate : s->r_frame_rate;
      pending_duration_ms = rate.num > 0 && rate.den > 0 ? av_rescale(1000, rate.den, rate.num) : kDefaultFrameMs;
    }
    next_ms = pending_ms + pending_duration_ms;
    pictures_end_ms = std::max(pictures_end_ms, next_ms);
  }

  void TakeSound(const AVFrame* frame) {
    if (!resampler) {
      AVChannelLayout in_layout;
      if (frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || frame->ch_layout.nb_channels < 1) {
        av_channel_layout_default(&in_layout, std::max(1, frame->ch_layout.nb_channels));
      } else if (av_channel_layout_copy(&in_layout, &frame->ch_layout) < 0) {
        return;
      }
      AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
      const int r = swr_alloc_set_opts2(&resampler, &stereo, AV_SAMPLE_FMT_FLT, audio::kOutputRate, &in_layout,
                                        static_cast<AVSampleFormat>(frame->format), frame->sample_rate, 0, nullptr);
      av_channel_layout_uninit(&in_layout);
      if (r < 0 || swr_init(resampler) < 0) {
        swr_free(&resampler);
        sound_ended = true;  // a sound that cannot be converted is left out
        return;
      }
    }
    const int in = frame ? frame->nb_samples : 0;
    const int room = swr_get_out_samples(resampler, in);
    if (room <= 0) return;
    converted.resize(static_cast<size_t>(room) * 2);
    uint8_t* out[1] = {reinterpret_cast<uint8_t*>(converted.data())};
    const int n = swr_convert(resampler, out, room, frame ? const_cast<const uint8_t**>(frame->extended_data) : nullptr, in);
    if (n <= 0) return;
    sound_frames += n;
    if (sound) sound->Push(converted.data(), n);
  }

  void ReceiveSound() {
    while (avcodec_receive_frame(audio, sound_frame) == 0) {
      if (!sound_ended) TakeSound(sound_frame);
      av_frame_unref(sound_frame);
    }
  }

  void EndSound() {
    if (audio && !sound_ended) {
      avcodec_send_packet(audio, nullptr);
      ReceiveSound();
      if (resampler) TakeSound(nullptr);
    }
    sound_ended = true;
    if (sound) sound->Finish();
  }

  // Reads the next packet and hands it to its decoder; at the end of the file (or where
  // it breaks off) the sound is drained.
  void ReadPacket() {
    if (av_read_frame(format, packet) < 0) {
      demux_ended = true;
      EndSound();
      return;
    }
    if (packet->stream_index == video_stream) {
      avcodec_send_packet(video, packet);  // a damaged packet is passed over
    } else if (packet->stream_index == audio_stream && !sound_ended) {
      if (avcodec_send_packet(audio, packet) == 0) ReceiveSound();
    }
    av_packet_unref(packet);
  }

  // The next picture into pending; false once the pictures have ended.
  bool DecodePicture() {
    while (!video_ended) {
      const int r = avcodec_receive_frame(video, pending);
      if (r == 0) {
        pending_valid = true;
        ++decoded;
        TimePending();
        return true;
      }
      if (r != AVERROR(EAGAIN)) break;
      if (!demux_ended) {
        ReadPacket();
      } else if (!video_flushed) {
        avcodec_send_packet(video, nullptr);
        video_flushed = true;
      } else {
        break;
      }
    }
    video_ended = true;
    return false;
  }

  void Convert() {
    scaler = sws_getCachedContext(scaler, shown->width, shown->height, static_cast<AVPixelFormat>(shown->format),
                                  width, height, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!scaler) return;
    picture.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0xFF000000u);
    uint8_t* out[4] = {reinterpret_cast<uint8_t*>(picture.data()), nullptr, nullptr, nullptr};
    const int lines[4] = {width * 4, 0, 0, 0};
    sws_scale(scaler, shown->data, shown->linesize, 0, shown->height, out, lines);
    for (uint32_t& p : picture) p |= 0xFF000000u;  // the splash shows pictures opaque
  }

  int64_t EndMs() const {
    return std::max(pictures_end_ms, sound_frames * 1000 / audio::kOutputRate);
  }
};

namespace {

class FfmpegVideo final : public VideoStream {
 public:
  bool Open(const std::string& path) override { return state_->Open(path); }
  void Close() override { state_->Free(); }
  bool IsOpen() const override { return state_->format != nullptr; }
  int32_t Width() const override { return state_->width; }
  int32_t Height() const override { return state_->height; }
  bool HasSound() const override { return state_->audio != nullptr; }
  const std::vector<uint32_t>& Picture() const override { return state_->picture; }
  int64_t FramesDecoded() const override { return state_->decoded; }
  bool Playing() const override { return state_->playing; }

  void Play(int64_t now_ms, audio::Performance* performance) override {
    FfmpegState& s = *state_;
    if (!IsOpen() || s.playing) return;
    s.start_ms = now_ms - s.position_ms;
    s.playing = true;
    s.StopSound();
    s.performance = performance;
    if (performance && s.audio && !s.sound_ended) {
      s.sound = std::make_shared<VideoSound>();
      // A video plays beside the game's sounds, as the media player does: the master
      // volume and tempo leave it alone.
      s.sound_path = performance->CreateDevicePath();
      if (s.sound_path) performance->PlayStream(s.sound, *s.sound_path);
    }
  }

  void Stop() override {
    state_->playing = false;
    state_->StopSound();
  }

  bool Rewind() override {
    const std::string path = state_->path;
    return state_->Open(path);
  }

  bool Update(int64_t now_ms) override {
    FfmpegState& s = *state_;
    if (!IsOpen()) return false;
    if (s.playing) s.position_ms = std::max<int64_t>(0, now_ms - s.start_ms);
    bool taken = false;
    while (s.pending_valid || s.DecodePicture()) {
      if (s.pending_ms > s.position_ms) break;
      std::swap(s.pending, s.shown);
      av_frame_unref(s.pending);
      s.pending_valid = false;
      taken = true;
    }
    if (taken) s.Convert();
    // Pictures over, the sound goes on: it is read ahead of the clock.
    while (s.video_ended && !s.demux_ended && s.sound_frames * 1000 / audio::kOutputRate < s.position_ms + kSoundLeadMs)
      s.ReadPacket();
    if (s.playing && s.video_ended && s.demux_ended && s.position_ms >= s.EndMs()) {
      s.playing = false;
      s.StopSound();
    }
    return taken;
  }

 private:
  std::unique_ptr<FfmpegState> state_ = std::make_unique<FfmpegState>();
};

std::unique_ptr<VideoStream> NewFfmpegVideo() {
  // Damaged files are the player's to report, not the library's on standard error.
  av_log_set_level(AV_LOG_QUIET);
  return std::make_unique<FfmpegVideo>();
}

const RVideoModule kVideoTable{{kModuleAbi, sizeof(RVideoModule)}, NewFfmpegVideo};

}  // namespace

}  // namespace platform::media

QV_MODULE_ENTRY(video, platform::media::kVideoTable)
