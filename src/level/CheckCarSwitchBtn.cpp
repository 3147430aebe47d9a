#include "level/CheckCarSwitchBtn.h"

#include "level/LevelKit.h"
#include "level/Tovo03GamePlay.h"
#include "platform/physics/Collider.h"
#include "platform/scene/World.h"
#include "progress/Manager.h"

namespace brevlo {

void CheckCarSwitchBtn::OnTriggerStay(platform::Collider& other) {
    if (!other.gameObject().CompareTag("LifterPoint")) return;
    // A decided level hands nothing back to the car (the load stays at its marker
    // through the completion's wait).
    if (Manager::Instance().decided()) return;
    if (Tovo03GamePlay* director = Tovo03GamePlay::Current()) LevelKit::SetScale(director->carSwitchButton, 1);
}

void CheckCarSwitchBtn::OnTriggerExit(platform::Collider& other) {
    if (!other.gameObject().CompareTag("LifterPoint")) return;
    if (Tovo03GamePlay* director = Tovo03GamePlay::Current()) LevelKit::SetScale(director->carSwitchButton, 0);
}

}  // namespace brevlo
