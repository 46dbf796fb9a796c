/*
 * Checks the matrix builders by what they do to points, not by their elements. The tests fill
 * matrices through an output pointer, run hand-picked points through Transform and compare the
 * results with worked answers in ExpectNear. Points are row vectors on the left, so the fourth
 * matrix row holds the translation and the left factor of a product acts first.
 */
#include "platform/gfx/Utility.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace platform::gfx;

namespace {

// p x M for a row vector (x, y, z, 1), with the perspective divide.
Vector3 Transform(const Matrix& m, Vector3 p) {
  float v[4] = {p.x, p.y, p.z, 1};
  float r[4] = {};
  for (int j = 0; j < 4; ++j)
    for (int k = 0; k < 4; ++k) r[j] += v[k] * m.m[k][j];
  // r[3] stays 1 for rotations, scalings, moves and views; a perspective matrix puts the depth
  // there, so a point at depth 0 can't be used.
  return {r[0] / r[3], r[1] / r[3], r[2] / r[3]};
}

void ExpectNear(Vector3 a, Vector3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4);
  EXPECT_NEAR(a.y, b.y, 1e-4);
  EXPECT_NEAR(a.z, b.z, 1e-4);
}

TEST(GfxUtility, RotationsAreLeftHanded) {
  Matrix m;
  const float q = static_cast<float>(M_PI / 2);
  ExpectNear(Transform(*MatrixRotationZ(&m, q), {1, 0, 0}), {0, 1, 0});
  ExpectNear(Transform(*MatrixRotationX(&m, q), {0, 1, 0}), {0, 0, 1});
  ExpectNear(Transform(*MatrixRotationY(&m, q), {0, 0, 1}), {1, 0, 0});
  Vector3 axis{0, 0, 2};  // not normalised
  ExpectNear(Transform(*MatrixRotationAxis(&m, &axis, q), {1, 0, 0}), {0, 1, 0});
  Vector3 diagonal{1, 1, 1};
  // q * 4 / 3 is 120 degrees, a third of a turn, which about the diagonal carries the x axis
  // exactly onto y.
  ExpectNear(Transform(*MatrixRotationAxis(&m, &diagonal, q * 4 / 3), {1, 0, 0}), {0, 1, 0});
}

TEST(GfxUtility, MultiplyAppliesTheFirstMatrixFirst) {
  Matrix s, t, st, ts;
  MatrixScaling(&s, 2, 3, 4);
  MatrixTranslation(&t, 10, 20, 30);
  MatrixMultiply(&st, &s, &t);
  MatrixMultiply(&ts, &t, &s);
  // Scaling first gives (2, 3, 4), then the move gives (12, 23, 34); moving first gives (11, 21,
  // 31), which scales to (22, 63, 124).
  ExpectNear(Transform(st, {1, 1, 1}), {12, 23, 34});
  ExpectNear(Transform(ts, {1, 1, 1}), {22, 63, 124});
  // The output is also the left input, so elements stored before all products are taken would
  // spoil the later ones.
  MatrixMultiply(&s, &s, &t);  // in place
  ExpectNear(Transform(s, {1, 1, 1}), {12, 23, 34});
}

TEST(GfxUtility, CameraAndProjections) {
  Matrix view, proj;
  Vector3 eye{5, 5, -10}, at{5, 5, 0}, up{0, 1, 0};
  MatrixLookAtLH(&view, &eye, &at, &up);
  ExpectNear(Transform(view, eye), {0, 0, 0});
  ExpectNear(Transform(view, at), {0, 0, 10});
  ExpectNear(Transform(view, {6, 5, 0}), {1, 0, 10});  // x to the right, looking along +z
  MatrixPerspectiveFovLH(&proj, static_cast<float>(M_PI / 2), 2, 1, 100);
  ExpectNear(Transform(proj, {0, 0, 1}), {0, 0, 0});
  ExpectNear(Transform(proj, {0, 0, 100}), {0, 0, 1});
  // With a 90 degree field the half-height at depth 1 is 1, and aspect 2 makes the half-width 2,
  // so (2, 1) is the corner.
  ExpectNear(Transform(proj, {2, 1, 1}), {1, 1, 0});
  MatrixPerspectiveLH(&proj, 4, 2, 1, 100);
  ExpectNear(Transform(proj, {2, 1, 1}), {1, 1, 0});
  MatrixOrthoLH(&proj, 640, -480, 1, 32000);  // negative height: y grows downwards
  ExpectNear(Transform(proj, {320, 240, 1}), {1, -1, 0});
  ExpectNear(Transform(proj, {0, 0, 32000}), {0, 0, 1});
}

}  // namespace
