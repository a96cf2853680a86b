// Round lattices: the torus, the prism and the cylinder. Positions use the
// maths library's sinf/cosf at run time and keep the order of operations the
// levels were made with, so they match stored level files bit for bit.
#include <cmath>

#include "model/knot_list.h"
#include "shapes/lattice_frame.h"

namespace knotwork {

KnotLIst KnotLIst::CreateTorus(float radiusBigCircle, float radiusSmallCircle, int knotsPerCircle,
                               int knotsBigCircle, float smallCircleAngleOffset) {
  const int P = knotsPerCircle, B = knotsBigCircle;
  shapes::CheckKnotCount(double(P) * B, "CreateTorus");
  std::vector<Vector3> knots;
  std::vector<std::vector<int>> forward;
  for (int i = 0; i < B; ++i) {
    for (int j = 0; j < P; ++j) {
      knots.push_back(shapes::TorusPoint(radiusBigCircle, radiusSmallCircle, P, B, smallCircleAngleOffset, i, j));
      // Next around the small circle, then the same place on the next circle;
      // both wrap. With two places the "next" and "previous" knot coincide and
      // the reversal step does not add it again.
      forward.push_back({i * P + (j + 1) % P, ((i + 1) % B) * P + j});
    }
  }
  return shapes::FinishLattice(std::move(knots), std::move(forward));
}

namespace {

// Shared by prism and cylinder: up (when there is a ring above), next around.
std::vector<std::vector<int>> StackedRingLinks(int heigth, int circumference) {
  std::vector<std::vector<int>> forward;
  const int C = circumference;
  for (int i = 0; i < heigth; ++i) {
    for (int j = 0; j < C; ++j) {
      std::vector<int>& next = forward.emplace_back();
      if (i < heigth - 1) next.push_back((i + 1) * C + j);
      next.push_back(i * C + (j + 1) % C);
    }
  }
  return forward;
}

}  // namespace

KnotLIst KnotLIst::CreatePrisma(int heigth, int circumference, float radius) {
  if (heigth <= 0 || circumference <= 0) return shapes::FinishLattice({}, {});
  const int C = circumference;
  shapes::CheckKnotCount(double(heigth) * C, "CreatePrisma");
  const float theta = shapes::kTwoPi / static_cast<float>(C);
  // The rings are one polygon side apart, so every link has the same length.
  const float sx = cosf(0.0f) * radius - cosf(theta) * radius;
  const float sz = sinf(0.0f) * radius - sinf(theta) * radius;
  const float side = sqrtf(sx * sx + 0.0f * 0.0f + sz * sz);
  std::vector<Vector3> knots;
  knots.reserve(static_cast<size_t>(heigth) * C);
  for (int i = 0; i < heigth; ++i) {
    for (int j = 0; j < C; ++j) {
      const float angle = theta * static_cast<float>(j);
      knots.emplace_back(cosf(angle) * radius,
                         side * static_cast<float>(i) - static_cast<float>(heigth - 1) * 0.5f * side,
                         sinf(angle) * radius);
    }
  }
  return shapes::FinishLattice(std::move(knots), StackedRingLinks(heigth, C));
}

KnotLIst KnotLIst::CreateCylinder(int heigth, int circumference, float radius, float heigthDistance) {
  if (heigth <= 0 || circumference <= 0) return shapes::FinishLattice({}, {});
  const int C = circumference;
  shapes::CheckKnotCount(double(heigth) * C, "CreateCylinder");
  std::vector<Vector3> knots;
  knots.reserve(static_cast<size_t>(heigth) * C);
  for (int i = 0; i < heigth; ++i) {
    for (int j = 0; j < C; ++j) {
      const float angle = shapes::kTwoPi / static_cast<float>(C) * static_cast<float>(j);
      knots.emplace_back(cosf(angle) * radius, static_cast<float>(i) * heigthDistance, sinf(angle) * radius);
    }
  }
  return shapes::FinishLattice(std::move(knots), StackedRingLinks(heigth, C));
}

}  // namespace knotwork
