#pragma once
// Sound sources play clips by name (clips are synthesised from recipes, see assets/sounds.json).
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/component.h"

namespace eng {

// The device that actually plays. Headless keeps time with clip lengths and records plays.
class SoundDevice {
  public:
    virtual ~SoundDevice() = default;
    virtual bool hasClip(const std::string& clip) const = 0;
    virtual int play(const std::string& clip, float volume, bool loop) = 0; // voice id
    virtual void stop(int voice) = 0;
    virtual bool isPlaying(int voice) const = 0;
    virtual void advance(double /*dt*/) {} // real time
    // On: the voices playing now hold (silent, going nowhere) until it is off again; voices
    // started meanwhile play as usual.
    virtual void hold(bool /*on*/) {}

    struct Played {
        long frame;
        std::string object, clip;
    };
    // What was played, in order (tests, headless): the latest kHistory plays only, so that a
    // long game does not grow with every sound; `plays` counts them all.
    static constexpr std::size_t kHistory = 1024;
    std::deque<Played> history;
    long plays = 0;
    void played(long frame, std::string object, std::string clip);
    // The player's switches: a kind that is off is not played at all (and not recorded).
    bool effectsOn = true, musicOn = true;
};

// Headless: no device; a voice plays for its clip's length of game time.
class RecordingSoundDevice : public SoundDevice {
  public:
    // Clip lengths in seconds; with no list every clip is known and lasts one second.
    explicit RecordingSoundDevice(std::map<std::string, double> lengths = {})
        : lengths_(std::move(lengths)) {}
    bool hasClip(const std::string& clip) const override {
        return lengths_.empty() || lengths_.count(clip) != 0;
    }
    int play(const std::string& clip, float volume, bool loop) override;
    void stop(int voice) override { voices_.erase(voice); }
    bool isPlaying(int voice) const override { return voices_.count(voice) != 0; }
    void advance(double dt) override;
    void hold(bool on) override;

  private:
    std::map<std::string, double> lengths_;
    std::map<int, double> voices_; // voice -> seconds left (< 0: loops)
    std::set<int> held_;
    int next_ = 1;
};

class SoundSource : public Component {
  public:
    std::string clip;
    float volume = 1;
    bool loop = false;
    bool playOnStart = false;
    bool music = false; // follows the music switch, not the sound effects' one

    void created() override;
    void onDisable() override;
    void onDestroy() override;
    void play();
    void stop();
    bool isPlaying() const;
    void playOneShot(const std::string& clip, float volume = 1);
    void validate() const override;
    // Its kind is switched on.
    bool audible() const;

  private:
    int voice_ = -1;
    std::vector<int> oneShots_;
};

} // namespace eng
