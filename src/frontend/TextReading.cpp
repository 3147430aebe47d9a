#include "frontend/TextReading.h"

#include "level/Tovo03GamePlay.h"
#include "platform/audio/AudioSource.h"
#include "platform/scene/World.h"
#include "platform/store/Prefs.h"
#include "platform/ui/Text.h"
#include "progress/ProgressKeys.h"

namespace brevlo {

void TextReading::Start() {
    n = Tovo03GamePlay::LevelToStage(platform::Prefs::GetInt(keys::CurrentLevel)) - 1;
    StartCoroutine(TypeText());
}

platform::Sequence TextReading::TypeText() {
    // Every character has a fixed due time on one schedule from the start, rather than
    // 0.07 s after the previous one resumed: frame-rounded relative waits would add up
    // to almost 5/60 s a character at 60 fps and finish the text far too late.
    const double typingStart = world().time().gameTime + kStartDelaySeconds;
    co_await platform::Seconds{kStartDelaySeconds};
    if (n < 0 || n >= static_cast<int>(text.size())) co_return;

    // A copy: the text list is a public field and may change while this sequence waits.
    const std::string characters = text[n];
    platform::Ref<platform::AudioSource> typingSound;
    if (platform::SceneObject* soundObject = world().Find(kTypingSoundName)) {
        typingSound = soundObject->GetComponent<platform::AudioSource>();
        if (platform::AudioSource* source = typingSound.Get()) source->Play();
    }

    for (size_t i = 0; i < characters.size(); ++i) {
        const double due = typingStart + kCharacterSeconds * static_cast<double>(i + 1);
        const double now = world().time().gameTime;
        // Behind schedule (a long frame), several characters land in one frame.
        if (now < due) co_await platform::Seconds{static_cast<float>(due - now)};
        if (platform::Text* label = thisText.Get()) label->text += characters[i];
    }

    if (platform::AudioSource* source = typingSound.Get()) source->Stop();
}

}  // namespace brevlo
