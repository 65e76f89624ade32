/*
 * Starts, stops and records sounds by clip name. A SoundSource gets a voice number from the
 * engine's device and keeps it to stop or query that voice; each start is noted in the device's
 * history. The recording device makes no sound and counts down the seconds left of each voice.
 */
#include "engine/sound.h"

#include "engine/engine.h"

namespace eng {

void SoundDevice::played(long frame, std::string object, std::string clip) {
    if (history.size() == kHistory) history.pop_front();
    history.push_back({frame, std::move(object), std::move(clip)});
    ++plays;
}

int RecordingSoundDevice::play(const std::string& clip, float, bool loop) {
    auto it = lengths_.find(clip);
    // A negative count marks a loop, which advance() leaves alone; a clip without a listed length
    // lasts one second.
    voices_[next_] = loop ? -1.0 : (it == lengths_.end() ? 1.0 : it->second);
    return next_++;
}

void RecordingSoundDevice::hold(bool on) {
    held_.clear();
    if (on)
        for (auto& [voice, left] : voices_)
            held_.insert(voice);
}

void RecordingSoundDevice::advance(double dt) {
    for (auto it = voices_.begin(); it != voices_.end();) {
        // Tested left to right, so looping and held voices lose no time; 0.5 s left with a dt of
        // 0.5 ends the voice.
        if (it->second >= 0 && !held_.count(it->first) && (it->second -= dt) <= 0)
            it = voices_.erase(it);
        else
            ++it;
    }
}

void SoundSource::created() {
    if (playOnStart) play();
}

void SoundSource::onDisable() {
    stop();
}
void SoundSource::onDestroy() {
    stop();
    for (int v : oneShots_)
        engine().sound().stop(v);
}

bool SoundSource::audible() const {
    const SoundDevice& d = engine().sound();
    return music ? d.musicOn : d.effectsOn;
}

void SoundSource::play() {
    SoundDevice& d = engine().sound();
    // Stopped before the switch is looked at: with its kind off, play() still ends the earlier
    // voice.
    if (voice_ >= 0) d.stop(voice_);
    voice_ = -1;
    if (!audible()) return;
    voice_ = d.play(clip, volume, loop);
    d.played(engine().frame(), gameObject().path(), clip);
}

void SoundSource::stop() {
    if (voice_ >= 0) engine().sound().stop(voice_);
    voice_ = -1;
}

bool SoundSource::isPlaying() const {
    return voice_ >= 0 && engine().sound().isPlaying(voice_);
}

void SoundSource::playOneShot(const std::string& c, float vol) {
    if (!audible()) return;
    SoundDevice& d = engine().sound();
    // Finished shots are forgotten here, so the list does not grow with every shot.
    std::erase_if(oneShots_, [&](int v) { return !d.isPlaying(v); });
    oneShots_.push_back(d.play(c, vol * volume, false));
    d.played(engine().frame(), gameObject().path(), c);
}

void SoundSource::validate() const {
    if (!clip.empty() && !engine().sound().hasClip(clip))
        throw std::runtime_error("unknown sound clip \"" + clip + "\"");
}

} // namespace eng
