/*
 * Holds back an action until three numbers, asked in words, are tapped in order on a shuffled
 * keypad. ask deals a fresh question, opens the panel and stores the callbacks; the keys send
 * GateDigit, and the third right tap, a wrong one or closing leads to finish. asking_ marks the
 * gate as open, so taps that come after it shut do nothing. created has to wire the keys before
 * ask can deal digits to them.
 */
#include "core/grown_up_gate.h"

#include <stdexcept>

#include "core/touch_button.h"
#include "engine/engine.h"
#include "engine/texts.h"

namespace core {

using namespace eng;

namespace {
constexpr float kDepth = 0.5f; // in front of the camera: before every scene object and every ad

// The same salt for the same gate on every platform.
uint64_t salt(const std::string& s) {
    // Bytes are taken as unsigned because plain char is signed on some platforms and would hash
    // differently there; overflow simply wraps.
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : s)
        h = (h ^ c) * 1099511628211ull;
    return h;
}

GameObject& need(const GameObject& from, const std::string& path) {
    if (GameObject* o = from.findChild(path)) return *o;
    throw std::runtime_error("GrownUpGate needs a child " + path);
}

const char* const kKeys = "Panel/Box/Keys";
} // namespace

void GrownUpGate::created() {
    Random copy = engine().random(); // a copy: the game's own stream does not move
    // Mixing in the path gives gates at different paths different questions even when the engine's
    // stream stands at the same point.
    random_.reseed(copy.next() ^ salt(gameObject().path()));
    wire();
    panel_->setActive(false);
}

void GrownUpGate::wire() {
    GameObject& self = gameObject();
    panel_ = need(self, "Panel").handle();
    question_ = &need(self, "Panel/Box/Question").component<TextLabel>();
    if (GameObject* a = self.findChild("Panel/Box/Answer")) answer_ = a->findComponent<TextLabel>();
    keys_.clear();
    for (auto& k : need(self, kKeys).children()) {
        TouchButton& key = k->component<TouchButton>();
        key.targetObject = self.handle();
        // Only a completed press may count as an answer, so nothing is sent on the way down.
        key.TouchDown.clear();
        key.TouchUp = "GateDigit";
        keys_.push_back(&key);
    }
    TouchButton& close = need(self, "Panel/Box/Close").component<TouchButton>();
    close.targetObject = self.handle();
    close.TouchDown.clear();
    close.TouchUp = "GateClose";
}

void GrownUpGate::update() {
    if (asking_) place();
}

// A gate that goes away (its scene ends, its object is switched off) forgets what it guarded.
void GrownUpGate::onDisable() {
    if (!asking_) return;
    asking_ = false;
    action_ = nullptr;
    auto dropped = std::move(dropped_);
    // A moved-from std::function may still hold something, so the member is cleared as well.
    dropped_ = nullptr;
    if (GameObject* p = panel_.get(); p && !gameObject().destroyed()) p->setActive(false);
    eng::log("Grown-up gate went away: " + what_ + " dropped");
    if (dropped) dropped();
}

bool GrownUpGate::ask(std::function<void()> action, const std::string& what,
                      std::function<void()> dropped) {
    if (asking_) {
        eng::log("Grown-up gate is busy: " + what + " dropped");
        return false;
    }
    // A gate that cannot show itself throws here and guards nothing.
    draw();
    // Placed before it is switched on, or it could show for a moment where it last stood.
    place();
    panel_->setActive(true);
    asking_ = true;
    what_ = what;
    action_ = std::move(action);
    dropped_ = std::move(dropped);
    std::string digits;
    for (int d : wanted_)
        digits += (digits.empty() ? "" : " ") + std::to_string(d);
    eng::log("Grown-up gate asks before " + what + ": " + digits);
    return true;
}

// Three different numbers, and every digit in a new place.
void GrownUpGate::draw() {
    const int n = int(keys_.size());
    std::vector<int> digits(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        digits[size_t(i)] = i + 1;
    // A Fisher-Yates shuffle: with nine keys i goes from 8 down to 1, and place i swaps with one
    // of 0 to i, itself included.
    for (int i = n - 1; i > 0; --i)
        std::swap(digits[size_t(i)], digits[size_t(random_.range(0, i + 1))]);
    for (int i = 0; i < n; ++i) {
        TouchButton& key = keys_[size_t(i)].deref();
        key.ObjectNumber = digits[size_t(i)];
        key.gameObject().child(0).component<TextLabel>().text = std::to_string(digits[size_t(i)]);
    }
    // Picks are taken out of a copy, so no number is asked twice; this needs at least kAsked keys,
    // which validate checks.
    std::vector<int> pool(digits);
    wanted_.clear();
    for (int k = 0; k < kAsked; ++k) {
        int pick = random_.range(0, int(pool.size()));
        wanted_.push_back(pool[size_t(pick)]);
        pool.erase(pool.begin() + pick);
    }
    question_->text = Question(wanted_);
    tapped_ = 0;
    showAnswer();
}

std::string GrownUpGate::Question(const std::vector<int>& numbers) {
    std::vector<std::string> words;
    for (int n : numbers)
        words.push_back(texts().get("number." + std::to_string(n)));
    return texts().format("gate.question", words);
}

void GrownUpGate::place() {
    if (Camera* cam = engine().mainCamera()) cam->placeInFront(gameObject(), kDepth);
}

void GrownUpGate::showAnswer() {
    if (TextLabel* a = answer_.get()) {
        std::string s;
        // With 7, 2, 9 wanted and one of them tapped, this reads "7  _  _".
        for (size_t k = 0; k < wanted_.size(); ++k)
            s += std::string(k ? "  " : "") + (k < tapped_ ? std::to_string(wanted_[k]) : "_");
        a->text = s;
    }
}

void GrownUpGate::GateDigit(int digit) {
    if (!asking_) return;
    // The index is in range: tapped_ stays below wanted_.size() while asking_ is true, since the
    // last right tap calls finish.
    if (digit != wanted_[tapped_]) {
        finish(false, "wrong answer");
        return;
    }
    ++tapped_;
    showAnswer();
    if (tapped_ == wanted_.size()) finish(true, "passed");
}

void GrownUpGate::GateClose() {
    if (asking_) finish(false, "closed");
}

bool GrownUpGate::onBackKey() {
    if (!asking_) return false;
    finish(false, "closed");
    return true;
}

void GrownUpGate::finish(bool passed, const std::string& how) {
    asking_ = false;
    // The state is cleared before either callback runs, so a callback may open this gate again at
    // once; what_ is logged first because that new ask would overwrite it.
    auto action = std::move(action_);
    auto dropped = std::move(dropped_);
    action_ = dropped_ = nullptr;
    if (GameObject* p = panel_.get()) p->setActive(false);
    eng::log("Grown-up gate " + how + ": " + what_ + (passed ? "" : " dropped"));
    if (passed && action) action();
    if (!passed && dropped) dropped();
}

void GrownUpGate::validate() const {
    const GameObject& self = gameObject();
    need(self, "Panel");
    if (!need(self, "Panel/Box/Question").findComponent<TextLabel>())
        throw std::runtime_error("GrownUpGate's Question needs a text label");
    if (!need(self, "Panel/Box/Close").findComponent<TouchButton>())
        throw std::runtime_error("GrownUpGate's Close needs a TouchButton");
    const auto& keys = need(self, kKeys).children();
    // With two keys the third pick in draw would come from an empty pool; a tenth key would show a
    // two-digit number.
    if (keys.size() < size_t(kAsked) || keys.size() > 9)
        throw std::runtime_error("GrownUpGate needs 3 to 9 keys, not " +
                                 std::to_string(keys.size()));
    for (auto& k : keys)
        if (!k->findComponent<TouchButton>() || k->childCount() == 0 ||
            !k->child(0).findComponent<TextLabel>())
            throw std::runtime_error("key " + k->path() +
                                     " needs a TouchButton and a text label as its first child");
}

void askThrough(GrownUpGate* gate, std::function<void()> action, const std::string& what,
                const std::string& gone, std::function<void()> dropped) {
    // dropped is copied, not moved: a busy gate returns false without running it, and it is still
    // needed below. Once ask returns true the gate runs it if need be, so it must not run here
    // too.
    if (gate && gate->ask(std::move(action), what, dropped)) return;
    if (!gate) eng::current().log().error(gone);
    if (dropped) dropped();
}

} // namespace core
