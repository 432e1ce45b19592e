/*
 * Builds the small scene the interface tests drive: a canvas that holds the elements and, beside
 * it, a recorder that buttons call by operation name. button() extends element(), so a button also
 * has the rectangle and image a touch needs to hit it. Its three events send the button's object
 * along, which lets one recorder serve many buttons.
 */
#include "UiFixture.h"

#include "platform/core/Reflection.h"

namespace sl {

SL_REGISTER_CLASS(UiRecorder) {
    c.op("Pressed", &UiRecorder::Pressed);
    c.op("Released", &UiRecorder::Released);
    c.op("Clicked", &UiRecorder::Clicked);
    c.op("Level", &UiRecorder::Level);
    c.op("Speed", &UiRecorder::Speed);
    c.op("Named", &UiRecorder::Named);
    c.op("Ping", &UiRecorder::Ping);
}

// `world` is declared before `ui` in the class, so it exists by the time the system is installed
// into it.
UiFixture::UiFixture() : ui(UiSystem::install(world)) {
    canvas = world.createObject("Canvas");
    canvas->addComponent<Canvas>();
    rec = world.createObject("Recorder")->addComponent<UiRecorder>();
}

GameObject* UiFixture::element(const std::string& name, Vec2 pos, Vec2 size, GameObject* parent) {
    GameObject* o = world.createObject(name, parent ? parent : canvas);
    o->addComponent<UiRect>(size)->setPosition(pos);
    o->addComponent<Image>();
    return o;
}

Button* UiFixture::button(const std::string& name, Vec2 pos, Vec2 size, GameObject* parent) {
    Button* b = element(name, pos, size, parent)->addComponent<Button>();
    b->onPress.addSender(rec, "Pressed");
    b->onRelease.addSender(rec, "Released");
    b->onClick.addSender(rec, "Clicked");
    return b;
}

}  // namespace sl
