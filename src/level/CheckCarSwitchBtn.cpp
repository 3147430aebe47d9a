#include "level/CheckCarSwitchBtn.h"

#include "level/LevelKit.h"
#include "level/Tovo03GamePlay.h"
#include "platform/physics/Collider.h"
#include "platform/scene/World.h"

namespace brevlo {

void CheckCarSwitchBtn::OnTriggerStay(platform::Collider& other) {
    if (!other.gameObject().CompareTag("LifterPoint")) return;
    if (Tovo03GamePlay* director = Tovo03GamePlay::Current()) LevelKit::SetScale(director->carSwitchButton, 1);
}

void CheckCarSwitchBtn::OnTriggerExit(platform::Collider& other) {
    if (!other.gameObject().CompareTag("LifterPoint")) return;
    if (Tovo03GamePlay* director = Tovo03GamePlay::Current()) LevelKit::SetScale(director->carSwitchButton, 0);
}

}  // namespace brevlo
