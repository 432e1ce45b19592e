#pragma once
// What the driver sees of the bus from the seat camera: the dashboard with the steering wheel
// and a speedometer below the windscreen, the pillars and header around it, and the two outside
// mirrors. All of it hangs under the seat camera, in the camera's own space (forward +z), so it is
// drawn only while that view is on and always sits where the driver's eyes expect it.

namespace sl {

class World;
class GameObject;
class Dashboard;

Dashboard* buildCockpit(World& w, GameObject* seatCamera);

}  // namespace sl
