// The window's sound path: the engine's sound device playing synthesised clips through the
// mixer, pulled the way the audio callback pulls them.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>

#include "engine/log.h"
#include "engine/sdl/audio.h"

namespace {

// Plays clips through MixerSoundDevice and measures what AudioOutput mixes from them. The device
// starts and stops voices on the output it shares with the test, and the first two tests pull the
// samples themselves, so sound advances only as far as they ask. The last test opens a device and
// lets its thread do the pulling. Errors reach the tests through a log listener.
const std::string kRecipes = std::string(CARCARE_SOURCE_DIR) + "/assets/sounds.json";

// Returns the loudest sample of either channel. Pulling moves playback on, so two calls in a row
// hear consecutive stretches. Whole blocks of 512 stereo frames are rendered, so the time is
// rounded up: 0.05 s is 2205 frames and takes 5 blocks, or 2560 frames.
float peakOf(eng::sdl::AudioOutput& out, double seconds) {
    std::vector<float> buffer(512 * 2);
    float peak = 0;
    for (int done = 0; done < int(seconds * 44100); done += 512) {
        out.render(buffer.data(), 512);
        for (float s : buffer)
            peak = std::max(peak, std::fabs(s));
    }
    return peak;
}

class AudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        output =
            std::make_shared<eng::sdl::AudioOutput>(eng::audio::ClipLibrary::fromFile(kRecipes));
        device = std::make_unique<eng::sdl::MixerSoundDevice>(output, log);
        log.addListener([this](eng::Log::Level level, const std::string& line) {
            if (level == eng::Log::Level::Error) errors.push_back(line);
        });
    }
    eng::Log log;
    std::vector<std::string> errors;
    std::shared_ptr<eng::sdl::AudioOutput> output;
    std::unique_ptr<eng::sdl::MixerSoundDevice> device;
};

TEST_F(AudioTest, EveryClipIsAudibleAndStopsWhenTold) {
    auto names = output->clips().names();
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(device->hasClip(name));
        int voice = device->play(name, 1, false);
        ASSERT_GT(voice, 0);
        EXPECT_TRUE(device->isPlaying(voice));
        // Long clips are heard for at most 2 s, which keeps the loop over the whole library quick.
        double length = std::min(output->duration(name), 2.0);
        EXPECT_GT(peakOf(*output, length), 0.01f) << "silent";
        device->stop(voice);
        EXPECT_FALSE(device->isPlaying(voice));
        peakOf(*output, 0.05); // the stop's short fade
        EXPECT_LT(peakOf(*output, 0.05), 1e-4f) << "still sounding after stop";
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(AudioTest, UnknownClipIsReportedOnceAndPlaysNothing) {
    EXPECT_FALSE(device->hasClip("no_such_clip"));
    // An unknown name still returns a number, and asking whether that voice plays must be answered
    // with false.
    int a = device->play("no_such_clip", 1, false);
    int b = device->play("no_such_clip", 1, true);
    EXPECT_FALSE(device->isPlaying(a));
    EXPECT_FALSE(device->isPlaying(b));
    // One lookup and two plays of the same name leave a single error line.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("no_such_clip"), std::string::npos);
    EXPECT_EQ(peakOf(*output, 0.1), 0.0f);
}

// With SDL's dummy driver the device really opens and its thread runs the mixer; the game
// thread's calls go through the device lock.
TEST_F(AudioTest, RunsOnARealDeviceThread) {
    // SDL reads this hint when it starts audio, so it has to be set before the device opens.
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    std::string error;
    ASSERT_TRUE(output->openDevice(error)) << error;
    EXPECT_TRUE(output->hasDevice());
    output->warmUp();
    auto names = output->clips().names();
    // Stays -1 when no clip is marked as looping, and the loop checks below are then skipped.
    int loop = -1;
    for (const std::string& n : names)
        if (output->clip(n)->loop) loop = device->play(n, 1, true);
    int once = device->play(names.front(), 1, false);
    // Asked right after play, because the device thread is already consuming the clip and a short
    // one soon ends.
    EXPECT_TRUE(device->isPlaying(once));
    if (loop > 0) {
        SDL_Delay(50);
        EXPECT_TRUE(device->isPlaying(loop));
        device->stop(loop);
        EXPECT_FALSE(device->isPlaying(loop));
    }
    output.reset(); // the device shares it; it closes when both let go
    device.reset();
    SDL_SetHint(SDL_HINT_AUDIODRIVER, nullptr);
}

} // namespace
