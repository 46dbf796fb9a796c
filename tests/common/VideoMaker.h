// Writes small test videos with FFmpeg's libraries: an AVI file of lossless pictures
// (FFV1), each frame one solid colour from a list, with a sine tone beside it when
// asked, so that decoders can be checked pixel for pixel.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
}

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace qvtest {

// fps must not be zero, as MakeTestVideo divides by it even when no sound is asked for. A list of
// n colours gives n pictures.
struct VideoSpec {
  int width = 32, height = 24;
  int fps = 25;
  std::vector<uint32_t> colours;  // 0xRRGGBB, one per frame
  bool sound = false;             // a 440 Hz tone as long as the pictures, mono 8000 Hz
};

namespace video_maker_detail {

// Writes out every packet the encoder has ready. EAGAIN (it wants more input) and AVERROR_EOF (it
// is fully flushed) both end the loop as success, so the same function serves after each frame and
// after the final flush.
inline bool Drain(AVCodecContext* c, AVStream* st, AVFormatContext* out, AVPacket* pkt) {
  for (;;) {
    const int r = avcodec_receive_packet(c, pkt);
    if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
    if (r < 0) return false;
    // Packets come stamped in encoder ticks, but avformat_write_header may have given the stream
    // another time base, so the stamps are converted to the one in force.
    av_packet_rescale_ts(pkt, c->time_base, st->time_base);
    pkt->stream_index = st->index;
    // This call takes over the packet's data and leaves pkt blank, ready for the next round.
    if (av_interleaved_write_frame(out, pkt) < 0) return false;
  }
}

}  // namespace video_maker_detail

// False when the file could not be written.
inline bool MakeTestVideo(const std::string& path, const VideoSpec& spec) {
  using namespace video_maker_detail;
  AVFormatContext* out = nullptr;
  if (avformat_alloc_output_context2(&out, nullptr, "avi", path.c_str()) < 0) return false;
  bool ok = true;
  const AVCodec* vcodec = avcodec_find_encoder(AV_CODEC_ID_FFV1);
  AVStream* vst = avformat_new_stream(out, nullptr);
  AVCodecContext* vc = avcodec_alloc_context3(vcodec);
  vc->width = spec.width;
  vc->height = spec.height;
  vc->pix_fmt = AV_PIX_FMT_BGR0;
  vc->time_base = AVRational{1, spec.fps};
  vc->framerate = AVRational{spec.fps, 1};
  // Every picture is a key frame, so each can be decoded without its neighbours.
  vc->gop_size = 1;
  // Has to be set before the encoder is opened, which is when the header data is produced.
  if (out->oformat->flags & AVFMT_GLOBALHEADER) vc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  ok = ok && avcodec_open2(vc, vcodec, nullptr) >= 0 && avcodec_parameters_from_context(vst->codecpar, vc) >= 0;
  vst->time_base = vc->time_base;
  AVStream* ast = nullptr;
  AVCodecContext* ac = nullptr;
  if (ok && spec.sound) {
    const AVCodec* acodec = avcodec_find_encoder(AV_CODEC_ID_PCM_S16LE);
    ast = avformat_new_stream(out, nullptr);
    ac = avcodec_alloc_context3(acodec);
    ac->sample_fmt = AV_SAMPLE_FMT_S16;
    ac->sample_rate = 8000;
    av_channel_layout_default(&ac->ch_layout, 1);
    ac->time_base = AVRational{1, 8000};
    ok = avcodec_open2(ac, acodec, nullptr) >= 0 && avcodec_parameters_from_context(ast->codecpar, ac) >= 0;
    ast->time_base = ac->time_base;
  }
  ok = ok && avio_open(&out->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0;
  ok = ok && avformat_write_header(out, nullptr) >= 0;
  AVPacket* pkt = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  // At 25 fps this is 320 samples a picture, so 25 pictures carry exactly 8000 samples, one
  // second.
  const int samples_per_frame = 8000 / spec.fps;
  for (size_t i = 0; ok && i < spec.colours.size(); ++i) {
    frame->format = vc->pix_fmt;
    frame->width = vc->width;
    frame->height = vc->height;
    // av_frame_unref wipes the frame on each round, so format and size are set again before a new
    // buffer is asked for.
    ok = av_frame_get_buffer(frame, 0) >= 0;
    if (!ok) break;
    for (int y = 0; y < spec.height; ++y) {
      // Rows may be padded for alignment, so each is found by linesize and not by width * 4.
      auto* row = reinterpret_cast<uint32_t*>(frame->data[0] + static_cast<ptrdiff_t>(y) * frame->linesize[0]);
      for (int x = 0; x < spec.width; ++x) row[x] = spec.colours[i] & 0xFFFFFFu;  // bytes B, G, R, 0
    }
    frame->pts = static_cast<int64_t>(i);
    ok = avcodec_send_frame(vc, frame) >= 0 && Drain(vc, vst, out, pkt);
    av_frame_unref(frame);
    if (ok && ac) {
      frame->format = ac->sample_fmt;
      frame->nb_samples = samples_per_frame;
      av_channel_layout_copy(&frame->ch_layout, &ac->ch_layout);
      frame->sample_rate = ac->sample_rate;
      ok = av_frame_get_buffer(frame, 0) >= 0;
      if (!ok) break;
      auto* s = reinterpret_cast<int16_t*>(frame->data[0]);
      for (int k = 0; k < samples_per_frame; ++k) {
        // Time runs from the start of the file, not of this chunk, which keeps the wave unbroken
        // between chunks: picture 2 at 25 fps starts at sample 640, 0.08 s.
        const double t = static_cast<double>(static_cast<int64_t>(i) * samples_per_frame + k) / 8000.0;
        s[k] = static_cast<int16_t>(std::lround(12000.0 * std::sin(2 * M_PI * 440.0 * t)));
      }
      frame->pts = static_cast<int64_t>(i) * samples_per_frame;
      ok = avcodec_send_frame(ac, frame) >= 0 && Drain(ac, ast, out, pkt);
      av_frame_unref(frame);
    }
  }
  // A null frame tells the encoder that no more input comes. The packets it still holds must be
  // written before the trailer.
  if (ok) ok = avcodec_send_frame(vc, nullptr) >= 0 && Drain(vc, vst, out, pkt);
  if (ok && ac) ok = avcodec_send_frame(ac, nullptr) >= 0 && Drain(ac, ast, out, pkt);
  if (ok) ok = av_write_trailer(out) >= 0;
  // Success and failure both end here. Without sound ac is still null, which avcodec_free_context
  // accepts.
  av_frame_free(&frame);
  av_packet_free(&pkt);
  avcodec_free_context(&vc);
  avcodec_free_context(&ac);
  // Freeing the format context does not close its file, so this comes first.
  if (out->pb) avio_closep(&out->pb);
  avformat_free_context(out);
  return ok;
}

}  // namespace qvtest
