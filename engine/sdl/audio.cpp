/*
 * Plays synthesised clips through an SDL audio device. A play request by name goes through the
 * clip library, which builds the clip under the synth mutex, and then to the mixer under the
 * device lock. SDL's audio thread pulls the mixed samples through the callback. The two locks are
 * taken one after the other, so a slow synthesis does not hold up the callback.
 */
#include "engine/sdl/audio.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "engine/log.h"

namespace eng::sdl {

AudioOutput::AudioOutput(audio::ClipLibrary clips)
    : clips_(std::move(clips)), mixer_(audio::kDefaultSampleRate) {}

AudioOutput::~AudioOutput() {
    // The order matters: the helper thread uses the clips and the mutex, and the callback uses the
    // mixer, so both must have ended before the members are destroyed. The flag is read between
    // clips, so the join may wait for one synthesis to finish.
    stopWarm_ = true;
    if (warm_.joinable()) warm_.join();
    if (device_) SDL_CloseAudioDevice(device_);
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool AudioOutput::initSubsystem(std::string& error) {
    if (subsystem_) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return false;
    }
    subsystem_ = true;
    return true;
}

bool AudioOutput::openDevice(std::string& error) {
    if (device_) return true;
    if (!initSubsystem(error)) return false;
    SDL_AudioSpec want{};
    want.freq = mixer_.sampleRate();
    want.format = AUDIO_F32SYS;
    want.channels = audio::Mixer::kChannels;
    want.samples = 512; // about 12 ms: a tap's sound follows the tap
    want.callback = &AudioOutput::callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the hardware wants.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!device_) {
        error = SDL_GetError();
        return false;
    }
    // SDL opens a device paused; the callback runs only from here on.
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void AudioOutput::warmUp() {
#ifdef __EMSCRIPTEN__
    return; // no threads in the browser: each clip is made the first time it plays
#endif
    // A finished thread stays joinable until it is joined, so a second call does nothing even
    // after the first has built its clips.
    if (warm_.joinable()) return;
    warm_ = std::thread([this] {
        for (const std::string& name : clips_.names()) {
            if (stopWarm_) return;
            // Taken anew for each clip, so that clip() can get in between two of them instead of
            // waiting for the whole library.
            std::lock_guard<std::mutex> g(synth_);
            try {
                clips_.get(name);
            } catch (const std::exception&) {
                // A recipe that cannot be built is reported when the game plays it.
            }
        }
    });
}

const audio::Clip* AudioOutput::clip(const std::string& name) {
    if (!clips_.has(name)) return nullptr;
    std::lock_guard<std::mutex> g(synth_);
    // An exception from the synthesis passes to the caller; MixerSoundDevice::play() turns it into
    // a log line.
    return &clips_.get(name);
}

void AudioOutput::lock() const {
    // With no device there is no callback to keep out, and the mixer is used unlocked.
    if (device_) SDL_LockAudioDevice(device_);
}
void AudioOutput::unlock() const {
    if (device_) SDL_UnlockAudioDevice(device_);
}

int AudioOutput::play(const audio::Clip* c, float volume, bool loop) {
    lock();
    int id = mixer_.play(c, volume, loop);
    unlock();
    return id;
}

void AudioOutput::stop(int voice) {
    lock();
    mixer_.stop(voice);
    unlock();
}

bool AudioOutput::isPlaying(int voice) const {
    lock();
    bool on = mixer_.isPlaying(voice);
    unlock();
    return on;
}

void AudioOutput::hold(bool on) {
    lock();
    mixer_.hold(on);
    unlock();
}

void AudioOutput::render(float* out, int frames) {
    mixer_.mix(out, frames);
}

// SDL holds the device lock while it runs the callback.
void SDLCALL AudioOutput::callback(void* self, Uint8* stream, int bytes) {
    auto* a = static_cast<AudioOutput*>(self);
    // SDL counts bytes and the mixer counts frames: 4096 bytes of stereo float, 8 to a frame, are
    // 512 frames.
    a->render(reinterpret_cast<float*>(stream),
              bytes / int(sizeof(float) * audio::Mixer::kChannels));
}

MixerSoundDevice::MixerSoundDevice(std::shared_ptr<AudioOutput> output, Log& log)
    : output_(std::move(output)), log_(log) {}

int MixerSoundDevice::play(const std::string& clip, float volume, bool loop) {
    const audio::Clip* c = nullptr;
    std::string why = "no sound clip named \"" + clip + "\"";
    try {
        c = output_->clip(clip);
    } catch (const std::exception& e) {
        why = "sound \"" + clip + "\" cannot be synthesised: " + e.what();
    }
    if (!c) {
        // Once per clip: a missing sound in a loop would flood the log.
        if (std::find(unknownLogged_.begin(), unknownLogged_.end(), clip) == unknownLogged_.end()) {
            unknownLogged_.push_back(clip);
            log_.error(why);
        }
        // 0 stands for no voice: isPlaying() answers false for it without asking the mixer.
        return 0;
    }
    return output_->play(c, volume, loop);
}

} // namespace eng::sdl
