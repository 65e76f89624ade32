/*
 * Reads a mesh from JSON and checks that its parts fit together. The result is built aside and
 * handed over last, so a FieldError leaves the old mesh in place.
 */
#include "engine/mesh.h"

#include "engine/registry.h"

namespace eng {

void readField(const nlohmann::json& j, std::shared_ptr<MeshData>& out, FieldContext& ctx) {
    if (!j.is_object()) throw FieldError("expected a mesh {vertices, normals, submeshes}");
    auto m = std::make_shared<MeshData>();
    if (j.contains("vertices")) readField(j["vertices"], m->vertices, ctx);
    if (j.contains("normals")) readField(j["normals"], m->normals, ctx);
    if (j.contains("submeshes")) {
        for (auto& s : j["submeshes"]) {
            std::vector<int> tri;
            readField(s, tri, ctx);
            if (tri.size() % 3) throw FieldError("a submesh needs whole triangles");
            // Needs the vertices read above: with 4 of them, indices 0 to 3 pass. The sign is
            // tested before the cast to size_t.
            for (int i : tri)
                if (i < 0 || size_t(i) >= m->vertices.size())
                    throw FieldError("triangle index out of range");
            m->submeshes.push_back(std::move(tri));
        }
    }
    if (!m->normals.empty() && m->normals.size() != m->vertices.size())
        throw FieldError("a mesh needs one normal per vertex");
    out = std::move(m);
}

} // namespace eng
