#pragma once
// Sound through an SDL audio device: 44100 Hz stereo float, the mixer running in the device's
// callback. The game thread reaches the mixer only under SDL_LockAudioDevice.
#include <SDL2/SDL_audio.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "engine/audio/mixer.h"
#include "engine/audio/synth.h"
#include "engine/sound.h"

namespace eng {
class Log;
}

namespace eng::sdl {

class AudioOutput {
  public:
    explicit AudioOutput(audio::ClipLibrary clips);
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    // SDL's audio subsystem, held until the output goes. Call it on the main thread; then
    // openDevice() may run on another one while the main thread opens the window.
    bool initSubsystem(std::string& error);
    // Opens and starts the default device; false with `error` set. Without a device the
    // output still mixes when asked (tests pull samples through render()).
    bool openDevice(std::string& error);
    bool hasDevice() const { return device_ != 0; }
    // Synthesises every clip on a helper thread, so a clip's first play does not stall a frame.
    void warmUp();

    bool hasClip(const std::string& name) const { return clips_.has(name); }
    double duration(const std::string& name) const { return clips_.duration(name); }
    const audio::ClipLibrary& clips() const { return clips_; }
    // The clip, synthesised on first use; nullptr when there is none by that name.
    const audio::Clip* clip(const std::string& name);

    int play(const audio::Clip* clip, float volume, bool loop);
    void stop(int voice);
    bool isPlaying(int voice) const;
    void hold(bool on);
    // Interleaved stereo frames, as the device callback fills them.
    void render(float* out, int frames);

  private:
    static void SDLCALL callback(void* self, Uint8* stream, int bytes);
    void lock() const;
    void unlock() const;

    audio::ClipLibrary clips_;
    audio::Mixer mixer_;
    SDL_AudioDeviceID device_ = 0;
    bool subsystem_ = false;
    std::mutex synth_; // the library builds clips lazily and is not thread-safe
    std::thread warm_;
    std::atomic<bool> stopWarm_{false};
};

// The engine's sound device when the window plays sound.
class MixerSoundDevice : public SoundDevice {
  public:
    // `log` must outlive the device (the engine's log does: the engine owns both).
    MixerSoundDevice(std::shared_ptr<AudioOutput> output, Log& log);
    bool hasClip(const std::string& clip) const override { return output_->hasClip(clip); }
    int play(const std::string& clip, float volume, bool loop) override;
    void stop(int voice) override { output_->stop(voice); }
    bool isPlaying(int voice) const override { return voice > 0 && output_->isPlaying(voice); }
    void hold(bool on) override { output_->hold(on); }

  private:
    std::shared_ptr<AudioOutput> output_;
    Log& log_;
    std::vector<std::string> unknownLogged_;
};

} // namespace eng::sdl
