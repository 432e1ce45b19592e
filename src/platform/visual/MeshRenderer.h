#pragma once
// What an object looks like: one simple shape with a colour, drawn by the renderer (desktop app
// only). Content builds the city and the prefabs out of these; headless runs never draw them.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace sl {

class World;

struct MeshColor {
    float r = 1, g = 1, b = 1, a = 1;
};

enum class MeshShape { Box, Cylinder, Sphere, Plane, Custom };

class MeshRenderer : public Component {
public:
    // Out of line, beside the registration: a program that uses the class links that in too.
    ~MeshRenderer() override;

    MeshShape shape = MeshShape::Box;
    Vec3 size = Vec3::one();  // box/plane extents, cylinder diameter x height x diameter, sphere diameter
    Vec3 offset;              // centre relative to the object
    MeshColor color;
    SL_FIELD(bool, emissive) = false;  // lamps: drawn at full brightness, also at night
    bool castShadows = true;
    // False for what a view from straight above sees edge-on or not at all, such as the detail
    // laid over walls: the minimap leaves it out rather than pay for triangles it cannot show.
    bool onMap = true;
    // Custom shapes: triangles in object space with a colour per vertex.
    std::vector<Vec3> vertices;
    // Custom shapes whose every triangle is wound to be seen from outside (counter-clockwise,
    // its normal by the right-hand rule pointing at the eye): the faces turned away are skipped.
    bool oneSided = false;
    std::vector<MeshColor> vertexColors;

    // A window's renderer may take a composed mesh's triangles off the CPU once they are in a
    // GPU buffer, since nothing else reads them: `vertices` and `vertexColors` are then empty and
    // this keeps what drawing still needs. `hold` keeps that buffer while the component lives.
    struct Uploaded {
        uint64_t key = 0;
        Vec3 lo, hi;  // the triangles' box in the object's space
        std::shared_ptr<const void> hold;
    };
    Uploaded uploaded;
    // What a window's renderer reports once a composed mesh's triangles are in a GPU buffer. The
    // renderer only reads the scene: the triangles are handed over here, between frames, by
    // `handOverUploads`, which empties `vertices` and `vertexColors` of each reported mesh that is
    // still alive and fills in its `uploaded`, then clears the reports.
    struct UploadReport {
        const MeshRenderer* mesh;
        Uploaded uploaded;
    };
    static void handOverUploads(World& world, std::vector<UploadReport>& reports);
    // The box round `vertices` in the object's space (inverted, lo above hi, when there are none).
    void vertexBox(Vec3& lo, Vec3& hi) const;
    bool hasTriangles() const { return vertices.size() >= 3 || (vertices.empty() && uploaded.hold); }
};

}  // namespace sl
