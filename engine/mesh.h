#pragma once
// The little mesh data that some scene objects carry (vertices, normals, triangles).
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"

namespace eng {

struct MeshData {
    std::vector<Vec3> vertices, normals;
    std::vector<std::vector<int>> submeshes; // triangle index lists
};

struct FieldContext;
// {"vertices": [[x,y,z]...], "normals": [...], "submeshes": [[i0,i1,i2,...]...]}
void readField(const nlohmann::json& j, std::shared_ptr<MeshData>& out, FieldContext&);

class MeshFilter : public Component {
  public:
    std::shared_ptr<MeshData> mesh;
};

class MeshCollider : public Component {
  public:
    std::shared_ptr<MeshData> sharedMesh;
};

} // namespace eng
