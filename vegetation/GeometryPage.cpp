/*
 * Keeps each page's content box relative to the page centre. Every placed entity's own box is
 * rotated and scaled, shifted by its offset from the centre, then merged in, with the first entity
 * replacing whatever box was there. Clearing marks the box undefined again.
 */
#include "vegetation/GeometryPage.h"

#include <OgreEntity.h>
#include <OgreMatrix4.h>

namespace Verdure {

// The unit box around the origin is what getBoundingBox returns until the first entity is added.
GeometryPage::GeometryPage()
    : mCenterPoint(Ogre::Vector3::ZERO), mTrueBounds(Ogre::Vector3(-0.5f), Ogre::Vector3(0.5f)) {}

// Departs from writing the scale over the rotation's diagonal: that gives a turned entity a wrong box.
Ogre::Matrix4 placementMatrix(const Ogre::Quaternion& rotation, const Ogre::Vector3& scale) {
  Ogre::Matrix4 m;
  m.makeTransform(Ogre::Vector3::ZERO, scale, rotation);
  return m;
}

void GeometryPage::addEntityToBoundingBox(Ogre::Entity* ent, const Ogre::Vector3& position,
                                          const Ogre::Quaternion& rotation, const Ogre::Vector3& scale) {
  Ogre::AxisAlignedBox box = ent->getBoundingBox();
  box.transform(placementMatrix(rotation, scale));
  const Ogre::Vector3 offset = position - mCenterPoint;
  const Ogre::Vector3 lo = box.getMinimum() + offset, hi = box.getMaximum() + offset;
  if (mTrueBoundsUndefined) {
    mTrueBounds.setExtents(lo, hi);
    mTrueBoundsUndefined = false;
  } else {
    mTrueBounds.merge(Ogre::AxisAlignedBox(lo, hi));
  }
}

void GeometryPage::clearBoundingBox() {
  mTrueBounds.setExtents(Ogre::Vector3::ZERO, Ogre::Vector3::ZERO);
  mTrueBoundsUndefined = true;
}

}  // namespace Verdure
