#include "platform/audio/Output.h"

#define AL_ALEXT_PROTOTYPES 1
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <dlfcn.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "platform/audio/Decoder.h"

namespace platform::audio {

namespace {

constexpr int32_t kBlockFrames = 1024;
constexpr int kBufferCount = 4;

// ALSA's library writes its own complaints (no card, no PCM "default", the lines of its
// configuration that name them) on standard error when OpenAL Soft tries it on a
// machine without sound, and OpenAL Soft adds its own error line: a player's terminal
// fills with them before the runner's own one-line notice. OpenAL Soft loads ALSA's
// library at run time; loaded here first under the same name it is the same library,
// and its error handler drops them. OpenAL Soft reads its log level when it first
// initializes, which the playback device's opening does: none unless one is set.
void DropAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

void QuietSystemAudioMessages() {
  static const bool quieted = [] {
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);  // kept loaded: the handler lives in it
    if (!alsa) return false;
    auto set = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler"));
    return set && set(&DropAlsaMessage) == 0;
  }();
  (void)quieted;
}

// One context with one streaming source that plays the mixed blocks unchanged: stereo
// floats straight to the two output channels.
class OpenAlStream {
 public:
  bool Open(ALCdevice* device, const ALCint* attributes) {
    device_ = device;
    if (!device_) return false;
    context_ = alcCreateContext(device_, attributes);
    if (!context_ || !alcSetThreadContext(context_)) return false;
    alGetError();
    alGenSources(1, &source_);
    alGenBuffers(kBufferCount, buffers_);
    if (alGetError() != AL_NO_ERROR) return false;
    alSourcei(source_, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
    alSourcei(source_, AL_SOURCE_RELATIVE, AL_TRUE);
    for (ALuint b : buffers_) free_.push_back(b);
    return alIsExtensionPresent("AL_EXT_FLOAT32") == AL_TRUE;
  }
  void Close() {
    if (context_) {
      alcSetThreadContext(context_);
      if (source_) {
        alSourceStop(source_);
        alSourcei(source_, AL_BUFFER, 0);
        alDeleteSources(1, &source_);
      }
      alDeleteBuffers(kBufferCount, buffers_);
      alcSetThreadContext(nullptr);
      alcDestroyContext(context_);
    }
    if (device_) alcCloseDevice(device_);
    context_ = nullptr;
    device_ = nullptr;
  }
  // Takes back the blocks OpenAL has played.
  void Reclaim() {
    ALint processed = 0;
    alGetSourcei(source_, AL_BUFFERS_PROCESSED, &processed);
    while (processed-- > 0) {
      ALuint b = 0;
      alSourceUnqueueBuffers(source_, 1, &b);
      free_.push_back(b);
    }
  }
  bool HasFreeBuffer() const { return !free_.empty(); }
  void Queue(const float* frames, int32_t count) {
    const ALuint b = free_.back();
    free_.pop_back();
    alBufferData(b, AL_FORMAT_STEREO_FLOAT32, frames, count * 2 * static_cast<ALsizei>(sizeof(float)), kOutputRate);
    alSourceQueueBuffers(source_, 1, &b);
    ALint state = 0;
    alGetSourcei(source_, AL_SOURCE_STATE, &state);
    if (state != AL_PLAYING) alSourcePlay(source_);
  }
  ALCdevice* Device() const { return device_; }
  ALCcontext* Context() const { return context_; }

 private:
  ALCdevice* device_ = nullptr;
  ALCcontext* context_ = nullptr;
  ALuint source_ = 0;
  ALuint buffers_[kBufferCount] = {};
  std::vector<ALuint> free_;
};

class PlaybackOutput : public Output {
 public:
  explicit PlaybackOutput(MixFunction mix) : mix_(std::move(mix)) {}
  ~PlaybackOutput() override {
    running_ = false;
    if (thread_.joinable()) thread_.join();
    stream_.Close();
  }
  bool Open() {
    QuietSystemAudioMessages();
    if (!stream_.Open(alcOpenDevice(nullptr), nullptr)) return false;
    alcSetThreadContext(nullptr);
    running_ = true;
    thread_ = std::thread([this] { Run(); });
    return true;
  }
  void Render(float*, int64_t) override {}

 private:
  void Run() {
    alcSetThreadContext(stream_.Context());
    std::vector<float> block(2 * kBlockFrames);
    while (running_) {
      stream_.Reclaim();
      while (stream_.HasFreeBuffer()) {
        mix_(block.data(), kBlockFrames);
        stream_.Queue(block.data(), kBlockFrames);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    alcSetThreadContext(nullptr);
  }
  MixFunction mix_;
  OpenAlStream stream_;
  std::atomic<bool> running_{false};
  std::thread thread_;
};

class LoopbackOutput : public Output {
 public:
  explicit LoopbackOutput(MixFunction mix) : mix_(std::move(mix)) {}
  ~LoopbackOutput() override { stream_.Close(); }
  bool Open() {
    if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") != ALC_TRUE) return false;
    open_ = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    render_ = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!open_ || !render_) return false;
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY, kOutputRate, ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE, 0};
    return stream_.Open(open_(nullptr), attributes);
  }
  void Render(float* out, int64_t frames) override {
    alcSetThreadContext(stream_.Context());
    std::vector<float> block(2 * kBlockFrames);
    while (frames > 0) {
      const auto n = static_cast<int32_t>(std::min<int64_t>(frames, kBlockFrames));
      stream_.Reclaim();
      mix_(block.data(), n);
      if (stream_.HasFreeBuffer()) stream_.Queue(block.data(), n);
      render_(stream_.Device(), out, n);
      out += 2 * n;
      frames -= n;
    }
  }

 private:
  MixFunction mix_;
  OpenAlStream stream_;
  LPALCLOOPBACKOPENDEVICESOFT open_ = nullptr;
  LPALCRENDERSAMPLESSOFT render_ = nullptr;
};

}  // namespace

std::unique_ptr<Output> Output::OpenPlayback(MixFunction mix) {
  auto out = std::make_unique<PlaybackOutput>(std::move(mix));
  if (!out->Open()) return nullptr;
  return out;
}

std::unique_ptr<Output> Output::OpenLoopback(MixFunction mix) {
  auto out = std::make_unique<LoopbackOutput>(std::move(mix));
  if (!out->Open()) return nullptr;
  return out;
}

}  // namespace platform::audio
