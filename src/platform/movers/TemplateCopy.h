#pragma once
// Carries the edits made to a dormant template object over to a fresh copy of it. Both trees must
// come from the same template builder, so they match object for object and component for
// component. What carries over: the active flags below the root, every component's enabled
// switch, and every number, boolean and text field the component registers. References are not
// copied: the copy's references point into the copy, as its builder made them.

namespace sl {

class GameObject;

void copyTemplateState(const GameObject& from, GameObject& to);

}  // namespace sl
