// The scene renderer's overdraw probe: the gathered meshes again, counting the fragments each shades.

#include "platform/render/SceneRenderer.h"

#include <cstdio>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/render/SceneRendererShared.h"
#include "platform/render/SceneShaders.h"
#include "platform/render/Screenshot.h"

namespace sl {

// Relies on the batches `gather` has just filled, and draws each instance twice inside a sample
// query. It leaves viewport, scissor, culling and front-face setup to the caller, which sets them
// again before the real view.
void SceneRenderer::probeOverdraw(const SceneView& view, const Mat4& viewProj) {
#ifndef __EMSCRIPTEN__
    // Occlusion counts are desktop GL's; GLES only tells whether any sample passed.
    if (GlShader::gles()) return;
    std::string error;
    // A program that fails to build ends the probe before any report is reset, so `overdraw_`
    // keeps the last measured view.
    if (!count_.id() && !count_.build(scene_shaders::kDepthVertex, scene_shaders::kCountFragment, error)) return;
    if (!countSky_.id() && !countSky_.build(scene_shaders::kSkyVertex, scene_shaders::kCountFragment, error)) return;
    if ((countTarget_.width != view.width || countTarget_.height != view.height) &&
        !countTarget_.create(view.width, view.height))
        return;
    GLint framebuffer = 0;
    // The probe draws into its own target, so the caller's framebuffer is remembered here and
    // bound again at the end.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, countTarget_.fbo);
    glViewport(0, 0, view.width, view.height);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, view.width, view.height);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // `coverDepth` works relative to the view's corner, so it fits this viewport at 0, 0 too.
    // Covered rectangles then fail the depth test as in the real view and count as covered but not
    // shaded.
    coverDepth(view);
    // Additive blending sums the fragments' output in each pixel, which is what the heatmap is
    // later made from.
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    GLuint query = 0;
    glGenQueries(1, &query);
    overdraw_ = {};
    auto counted = [&](const std::string& label, size_t triangles, auto draw) {
        auto samples = [&] {
            glBeginQuery(GL_SAMPLES_PASSED, query);
            draw();
            glEndQuery(GL_SAMPLES_PASSED);
            // Asking for the result waits until the GPU has finished the draw, so every sample
            // count stalls the pipeline.
            GLuint n = 0;
            glGetQueryObjectuiv(query, GL_QUERY_RESULT, &n);
            return size_t(n);
        };
        // First all it covers, with nothing written; then what passes the depth test as drawn.
        GLint func = GL_LESS;
        // Depth state differs between the passes (the sky and translucent meshes do not write
        // depth), so it is read back and restored rather than assumed.
        GLboolean mask = GL_TRUE;
        glGetIntegerv(GL_DEPTH_FUNC, &func);
        glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        glDepthMask(GL_FALSE);
        glDepthFunc(GL_ALWAYS);
        // Colour and depth writes are off here, so this extra draw alters neither the picture nor
        // the depth that later meshes are tested against.
        const size_t covered = samples();
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDepthMask(mask);
        glDepthFunc(GLenum(func));
        const size_t shaded = samples();
        overdraw_.addDraw(label, shaded, covered, triangles);
    };
    auto pass = [&](const Batches& b) {
        if (b.runs.empty()) return;
        upload(b.packed);
        count_.use();
        glUniformMatrix4fv(count_.uniform("uLightViewProj"), 1, GL_FALSE, viewProj.m.data());
        for (const Run& r : b.runs) {
            GpuMesh* mesh = meshFor(r.key, r.sample);
            if (!mesh) continue;
            if (r.cull)
                glEnable(GL_CULL_FACE);
            else
                glDisable(GL_CULL_FACE);
            // Instances are drawn one at a time, unlike in the real pass, so each object gets its
            // own counts. `sources` runs beside `packed`, so one index serves both.
            for (size_t i = 0; i < r.count; ++i) {
                const DrawItem& item = *b.sources[r.first + i];
                static constexpr const char* kShapes[] = {"box", "cylinder", "sphere", "plane"};
                // Keys below 4 index the unit shapes' names; hashed keys start at 16 and fall
                // through to "mesh".
                const char* kind = item.key < std::size(kShapes) ? kShapes[item.key] : "mesh";
                const std::string name = item.mesh ? item.mesh->gameObject().name() : std::string("?");
                counted(OverdrawReport::label(name, kind) + (item.color.a < 0.999f ? " blended" : ""),
                        mesh->triangleCount(), [&] { mesh->draw(instanceBuffer_, r.first + i, 1); });
            }
        }
    };
    // Same order as `render`: opaque, sky, then translucent. Changing it would change which
    // fragments pass the depth test, and so the counts.
    pass(opaque_);
    pass(unshadowed_);
    if (view.sky && view.clear) {
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        countSky_.use();
        const Mat4 inv = viewProj.inverse();
        glUniformMatrix4fv(countSky_.uniform("uInvViewProj"), 1, GL_FALSE, inv.m.data());
        glBindVertexArray(skyVao_);
        counted("sky", 1, [] { glDrawArrays(GL_TRIANGLES, 0, 3); });
        glDepthMask(GL_TRUE);
        glDepthFunc(GL_LESS);
    }
    // Translucent meshes are tested against depth but do not write it, so layers behind one
    // another are all counted.
    glDepthMask(GL_FALSE);
    pass(translucent_);
    glDepthMask(GL_TRUE);
    glDeleteQueries(1, &query);
    glDisable(GL_BLEND);

    // Reads from the bound framebuffer, so it has to come before the caller's one is bound again.
    const std::vector<unsigned char> px = Screenshot::readBound(view.width, view.height);
    overdraw_.addImage(view.width, view.height, px);
    ++overdrawViews_;
    std::fprintf(stderr, "overdraw view %d\n%s", overdrawViews_, overdraw_.format().c_str());
    if (!overdrawShot_.empty())
        Screenshot::writePng(overdrawShot_ + std::to_string(overdrawViews_) + ".png", view.width, view.height,
                             OverdrawReport::heatmap(px));
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(framebuffer));
#else
    (void)view;
    (void)viewProj;
#endif
}

}  // namespace sl
