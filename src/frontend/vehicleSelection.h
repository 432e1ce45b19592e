#pragma once
// The bus shop (build index 2): one bus shown at a time with its four stat bars, owned or for
// sale; cash buys buses and rewarded videos pay free cash. The bus shown is the bus chosen for
// play ("vehicle"), and Play goes on only with an owned one.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Routine.h"

namespace sl {

class Image;
class SoundManager;
class Text;

class vehicleSelection : public Component {
public:
    static constexpr int kFreeCash = 500;
    static constexpr float kBarStep = 0.02f;

    // Its children are the bus models, in bus-index order.
    ObjRef vehicle;
    // Visible while the bus shown is locked.
    ObjRef vehiclelock;
    ObjRef lockedDialoge;
    Handle<Text> cashtext;
    Handle<Text> vehicleprice;
    ObjRef Buybtn;
    int vehiclecount = 0;
    std::vector<int> vehicleprices;
    Handle<SoundManager> sound;
    std::vector<ObjRef> getFreeCash;
    bool isButtonActive = false;
    ObjRef cashWaringDialoge;
    ObjRef ConratulationDialoge;
    Handle<Text> ConratulationDialoge_text;
    Handle<Image> SpeedBar;
    Handle<Image> engineBar;
    Handle<Image> SteerBar;
    Handle<Image> Powerbar;
    std::vector<float> SpeedBarValue;
    std::vector<float> EngineBarValue;
    std::vector<float> SteerBarValue;
    std::vector<float> PowerBarValue;

    void NextVehicle(GameObject* obj);
    void PrevVehicle(GameObject* obj);
    void BuyBtn(GameObject* obj);
    void RewardVideo();
    void Play(GameObject* obj);
    void Back(GameObject* obj);
    void Locked();
    void lockedOKBtn();
    void CashWarningBack();
    void Congrats_Ok();
    void ButtonReleased(GameObject* btn);
    void ActiveButton();

    void onStart() override;
    void onFrame() override;

private:
    void setcash();
    void SetLock();
    void SetProperties(int vehicleno);
    void resetBars();
    void CheckRewardedVideo();
    void showBus(int index);
    Routine SpeedBarfill(int vehicleno);
    Routine EngineBarFill(int vehicleno);
    Routine SteerBarFill(int vehicleno);
    Routine PowerBarFill(int vehicleno);
    Routine fillBar(Handle<Image> bar, float target);
};

}  // namespace sl
