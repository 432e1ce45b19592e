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
    SL_FIELD(ObjRef, vehicle);
    // Visible while the bus shown is locked.
    SL_FIELD(ObjRef, vehiclelock);
    SL_FIELD(ObjRef, lockedDialoge);
    SL_FIELD(Handle<Text>, cashtext);
    SL_FIELD(Handle<Text>, vehicleprice);
    SL_FIELD(ObjRef, Buybtn);
    // The bus shown; also the index of its price.
    SL_FIELD(int, vehiclecount, accepts(&vehicleSelection::isBus, "the index of a bus in the shop")) = 0;
    SL_FIELD(std::vector<int>, vehicleprices);
    SL_FIELD(Handle<SoundManager>, sound);
    SL_FIELD(std::vector<ObjRef>, getFreeCash);
    SL_FIELD(bool, isButtonActive) = false;
    SL_FIELD(ObjRef, cashWaringDialoge);
    SL_FIELD(ObjRef, ConratulationDialoge);
    SL_FIELD(Handle<Text>, ConratulationDialoge_text);
    SL_FIELD(Handle<Image>, SpeedBar);
    SL_FIELD(Handle<Image>, engineBar);
    SL_FIELD(Handle<Image>, SteerBar);
    SL_FIELD(Handle<Image>, Powerbar);
    SL_FIELD(std::vector<float>, SpeedBarValue);
    SL_FIELD(std::vector<float>, EngineBarValue);
    SL_FIELD(std::vector<float>, SteerBarValue);
    SL_FIELD(std::vector<float>, PowerBarValue);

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
    // One of the buses, each with its price.
    bool isBus(int index) const;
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
