#include "content/CitySignals.h"

#include <string>

#include "content/CityRoads.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/movers/SignalStopLine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/visual/MeshRenderer.h"
#include "traffic/ChowkSignalManager.h"
#include "traffic/SignalHead.h"

namespace sl::city {

namespace {

constexpr MeshColor kSignalBody{0.12f, 0.13f, 0.14f, 1};

// The signal head's fixed parts in head space (+z towards the traffic it serves, +x over the
// road): the pole, the arm and the two housings with their visors and dark lenses.
// The pole stands back from the corner, where no bus turning from either lane can reach it without
// mounting a full kerb: past the crossing and its dropped kerbs, and back from the kerb's face by
// more than a bus's body reaches over it while its tyres run along the kerb. Its arm reaches out
// over the middle of the lane it serves.
constexpr float kPolePastCorner = 1.0f;
constexpr float kPoleBack = 1.6f;
constexpr float kArmHeadY = 5.7f;
constexpr float kPoleHeadY = 2.9f;
constexpr float kLampPitch = 0.36f;

void signalHousing(MeshBuilder& b, Vec3 centre, bool backboard) {
    b.box(centre, {0.42f, 1.16f, 0.28f}, kSignalBody);
    // A white-edged backboard makes the head over the road read against the buildings.
    if (backboard) b.box(centre - Vec3{0, 0, 0.16f}, {0.72f, 1.42f, 0.03f}, {0.88f, 0.88f, 0.85f, 1});
    for (int k = 0; k < 3; ++k) {
        const Vec3 lens = centre + Vec3{0, kLampPitch * float(1 - k), 0.145f};
        b.disc(lens, 2, 0.13f, {0.05f, 0.05f, 0.05f, 1}, 8, 1);
        // The visor: a hood over the lamp, seen from below by the drivers under it.
        b.twoSidedQuad(lens + Vec3{-0.16f, 0.15f, 0}, lens + Vec3{0.16f, 0.15f, 0}, lens + Vec3{0.16f, 0.15f, 0.22f},
                       lens + Vec3{-0.16f, 0.15f, 0.22f}, kSignalBody);
    }
}

void signalPoleMesh(MeshBuilder& b, float reach) {
    b.box({0, 3.0f, 0}, {0.2f, 6.0f, 0.2f}, kPole);
    b.box({reach * 0.5f, 6.2f, 0}, {reach + 0.2f, 0.14f, 0.14f}, kPole);
    b.box({reach, 6.1f, 0}, {0.06f, 0.3f, 0.06f}, kPole);
    signalHousing(b, {reach, kArmHeadY, 0}, true);
    signalHousing(b, {0, kPoleHeadY, 0.25f}, false);
}

}  // namespace

void buildIntersections(World& w, GameObject* root, CityMeshes& mesh, const MapLayout& map, City& city) {
    GameObject* holder = w.createObject("Intersections", root);
    GameObject* poles = w.createObject("Signal poles", root);
    GameObject* arms = w.createObject("Signal arms", root);
    city.intersections.assign(map.nodes.size(), nullptr);
    city.heads.assign(map.nodes.size(), {});
    const float half = map.roadWidth * 0.5f;
    const float poleAlong = half + kKerbWidth + map.sidewalk + kPolePastCorner;
    const float poleOut = half + kPoleBack;
    const float armReach = poleOut - map.laneWidth * 0.5f;
    MeshBuilder poleMesh;
    signalPoleMesh(poleMesh, armReach);
    MeshBuilder lampMesh;
    lampMesh.disc({}, 2, 0.13f, {1, 1, 1, 1}, 8, 1);
    for (size_t n = 0; n < map.nodes.size(); ++n) {
        const MapNode& node = map.nodes[n];
        if (node.signal == 0) continue;
        GameObject* chowk = w.createObject("Chowk " + node.id, holder);
        chowk->setLocalPosition(node.position);
        for (int ri : node.roads) {
            const MapRoad& r = map.roads[size_t(ri)];
            int from = r.a == int(n) ? r.b : r.a;
            Vec3 in = map.direction(from, int(n));  // travel direction of arriving traffic
            Vec3 right = cross(Vec3::up(), in);
            crossingPaint(mesh.at(node.position, CityMeshes::Flat), map, node.position, in);
            GameObject* head = w.createObject("Head from " + map.nodes[size_t(from)].id, chowk);
            auto* serves = head->addComponent<SignalHead>();
            serves->junction = node.id;
            serves->approachFrom = map.nodes[size_t(from)].id;
            // On the arriving traffic's right, before the crossing, facing it.
            head->setPosition(node.position - in * poleAlong + right * poleOut);
            head->setRotation(Quat::euler(0, yawOf(-in), 0));
            // The lamps come first: the signal rotation and the red-light rules address them as the
            // head's children 0, 1 and 2. Each lamp over the road carries its twin on the pole.
            const MeshColor lamps[] = {{1.0f, 0.12f, 0.08f, 1}, {1, 0.72f, 0.08f, 1}, {0.15f, 1.0f, 0.45f, 1}};
            const char* names[] = {"Red", "Yellow", "Green"};
            for (int k = 0; k < 3; ++k) {
                const Vec3 atArm{armReach, kArmHeadY + kLampPitch * float(1 - k), 0.16f};
                GameObject* lamp = marker(w, head, names[k], atArm);
                MeshBuilder copy = lampMesh;
                auto* m = lamp->addComponent<MeshRenderer>();
                copy.moveInto(*m);
                m->color = lamps[k];
                m->emissive = true;
                m->castShadows = false;
                GameObject* twin =
                    marker(w, lamp, "Pole lamp", Vec3{0, kPoleHeadY, 0.41f} - Vec3{armReach, kArmHeadY, 0.16f});
                MeshBuilder copy2 = lampMesh;
                auto* m2 = twin->addComponent<MeshRenderer>();
                copy2.moveInto(*m2);
                m2->color = lamps[k];
                m2->emissive = true;
                m2->castShadows = false;
                lamp->setActive(k == 0);
            }
            post(w, poles, "Signal pole", head->position(), 0.13f, 6);
            // The arm too, round like the pole, high over the lane where nothing driving reaches
            // it: a camera coming round the corner behind the bus finds it in its way.
            GameObject* arm = w.createObject("Signal arm", arms);
            arm->setLocalPosition(head->position() + head->rotation() * Vec3{armReach * 0.5f, 6.2f, 0});
            arm->setLocalRotation(head->rotation());
            auto* bar = arm->addComponent<CapsuleCollider>();
            bar->direction = 0;
            bar->radius = 0.1f;
            bar->height = armReach + 0.2f;
            GameObject* pole = w.createObject("Pole", head);
            MeshBuilder copy = poleMesh;
            copy.moveInto(*pole->addComponent<MeshRenderer>());
            // The stop line across the arriving lane: a trigger the bus's look-ahead rays see.
            GameObject* line = w.createObject("Stop line", head);
            line->setTag("sigstop");
            line->setPosition(node.position - in * (half + 1.0f) + right * (map.laneWidth * 0.5f) + Vec3{0, 1, 0});
            line->setRotation(Quat::euler(0, yawOf(in), 0));
            auto* trig = line->addComponent<BoxCollider>();
            trig->size = {map.laneWidth, 2, 0.5f};
            trig->isTrigger = true;
            // Traffic stops short of it while the head shows red or yellow.
            auto* stop = line->addComponent<SignalStopLine>();
            stop->stopLamps = {ObjRef(head->child(0)), ObjRef(head->child(1))};
            stop->width = map.laneWidth;
            city.heads[n].push_back(head);
        }
        auto* mgr = chowk->addComponent<ChowkSignalManager>();
        mgr->signalChowkType = node.signal;
        mgr->greenLightDelay = map.signalTimes.green;
        mgr->YellowLightDelay = map.signalTimes.yellow;
        mgr->RedLightDelay = map.signalTimes.crossGreen;
        city.intersections[n] = chowk;
    }
    // Crossings at the junctions without lights too, where three or more roads meet.
    for (size_t n = 0; n < map.nodes.size(); ++n) {
        const MapNode& node = map.nodes[n];
        if (node.signal != 0 || node.deadEnd || node.roads.size() < 3) continue;
        for (int ri : node.roads) {
            const MapRoad& r = map.roads[size_t(ri)];
            const int from = r.a == int(n) ? r.b : r.a;
            crossingPaint(mesh.at(node.position, CityMeshes::Flat), map, node.position, map.direction(from, int(n)));
        }
    }
}

}  // namespace sl::city
