/*
 * Fits a label's keyed words from the font size it first had, so repeated refreshes do not shrink
 * it step by step.
 */
#include "core/text_key.h"

#include <stdexcept>

#include "engine/engine.h"
#include "engine/texts.h"

namespace core {

using namespace eng;

void TextKey::created() {
    refresh();
}

void TextKey::refresh() {
    TextLabel& label = gameObject().component<TextLabel>();
    if (base_ < 0) base_ = label.fontSize;
    // Until texts are loaded the label keeps the words it has, and those are still fitted.
    if (texts().loaded()) label.text = texts().get(key);
    label.fontSize = fittedFontSize(label.text, base_, width);
}

void RefreshTexts() {
    current().forEachObject([](GameObject& o) {
        if (auto* k = o.findComponent<TextKey>(); k && k->isLive()) k->refresh();
    });
}

void TextKey::validate() const {
    if (key.empty()) throw std::runtime_error("TextKey needs a key");
    if (!gameObject().findComponent<TextLabel>())
        throw std::runtime_error("TextKey needs a TextLabel");
}

} // namespace core
