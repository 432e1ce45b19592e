#pragma once
// Sets up components the way a scene file and the scene validator see them: through the fields
// their classes register, by name. A field renamed or left out of a class's registration fails
// here, in the test that builds the scene, instead of leaving a hand-built twin of the level out
// of step with the game.

#include <stdexcept>
#include <string_view>

#include "platform/core/Reflection.h"

namespace sl::test {

// The class registers no field of that name, or not of that kind, or the value does not fit it.
class FieldError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// Points a reference field at an object or a component (a reference array gets one more element).
void wire(Component& c, std::string_view field, RefTarget target);
// Sets a number, boolean or text field from its script text ("3", "True", "0.5").
void setField(Component& c, std::string_view field, std::string_view text);

}  // namespace sl::test
