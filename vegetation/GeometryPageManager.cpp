/*
 * Manages one detail level's square grid of pages around the camera. allocateGrid sizes the grid
 * and placePage fills every cell; update reads every cell in its window, so both must run before
 * the first update. Each frame, update finds the cells within load range of the camera, scrolling
 * the grid first when it has no fixed bounds. Pages in range either load at once or join a pending
 * queue, and the queue gives up one page per timed interval. The loaded list then drives
 * visibility, fading and idle unloading. Each page's mPending flag and mIter must stay in step
 * with the two lists.
 */
#include "vegetation/GeometryPageManager.h"

#include "vegetation/PageLoader.h"
#include "vegetation/PagedVegetation.h"

#include <OgreMath.h>

#include <algorithm>
#include <cmath>

namespace Verdure {

namespace {

// A float as an int, saturated (a camera far off the grid scrolls it far,
// never into an overflow).
int toIndex(float f) { return f > 1e9f ? 1000000000 : f < -1e9f ? -1000000000 : f == f ? int(f) : 0; }

// floor of a quotient rounded to single precision first.
float floorQuotient(Ogre::Real a, Ogre::Real b) { return std::floor(float(a / b)); }
// Floors toward negative infinity: with page size 100, -50 gives -1, not 0. Huge values saturate
// and NaN gives 0.
int floorDiv(Ogre::Real a, Ogre::Real b) { return toIndex(floorQuotient(a, b)); }

}  // namespace

// Defaults: a queued page may wait at most 200 time units, a page leaves after 2000 units without
// being seen, and there is no fade.
GeometryPageManager::GeometryPageManager(PagedVegetation* vegetation) : mMainGeom(vegetation) {
  setPagingTimes(200, 2000);
  setTransition(0);
}

// The grid owns its pages.
GeometryPageManager::~GeometryPageManager() {
  for (GeometryPage* page : mGeomGrid) delete page;
}

// Zero-width bounds select a scrolling grid that follows the camera. Example: far transition 300
// and page 100 give 300*2/100+4 = 10 cells a side. Fixed bounds give ceil(width/pageSize) columns,
// so width 1050 gives 11. The grid is always square, and its cells stay null until placePage fills
// them.
void GeometryPageManager::allocateGrid(const TBounds& bounds) {
  const Ogre::Real pageSize = mMainGeom->getPageSize();
  if (bounds.width() < 0.00001f) {
    mGeomGridX = int(mFarTransDist * 2 / pageSize + 4);
    mGridBounds = TBounds(0, 0, mGeomGridX * pageSize, mGeomGridX * pageSize);
    // A non-empty scroll buffer is what marks the grid as scrolling; it holds up to one row or
    // column.
    mScrollBuffer.assign(size_t(mGeomGridX), nullptr);
  } else {
    mGridBounds = bounds;
    mGeomGridX = int(std::ceil(bounds.width() / pageSize));
  }
  mGeomGridZ = mGeomGridX;
  mGeomGrid.assign(size_t(mGeomGridX) * size_t(mGeomGridZ), nullptr);
}

void GeometryPageManager::placePage(GeometryPage* page, int x, int z, Ogre::uint32 flags) {
  const Ogre::Real pageSize = mMainGeom->getPageSize();
  page->mCenterPoint = Ogre::Vector3((x + 0.5f) * pageSize + mGridBounds.left, 0,
                                     (z + 0.5f) * pageSize + mGridBounds.top);
  // The indices are global: with left -250 and page 100, floorDiv gives -3, so cell 0 gets index
  // -3.
  page->mXIndex = x + floorDiv(mGridBounds.left, pageSize);
  page->mZIndex = z + floorDiv(mGridBounds.top, pageSize);
  page->mFlags = flags;
  page->mHasFlags = true;
  page->clearBoundingBox();
  setGridPage(x, z, page);
}

void GeometryPageManager::setNearRange(Ogre::Real range) {
  mNearDist = range;
  mNearDistSq = range * range;
}

void GeometryPageManager::setFarRange(Ogre::Real range) {
  mFarDist = range;
  mFarDistSq = range * range;
  // Both setters recompute the transition distance because either input can change.
  mFarTransDist = mFarDist + mFadeLength;
  mFarTransDistSq = mFarTransDist * mFarTransDist;
}

void GeometryPageManager::setTransition(Ogre::Real length) {
  // Zero or negative lengths turn fading off.
  mFadeEnabled = length > 0;
  mFadeLength = mFadeEnabled ? length : 0;
  mFadeLengthSq = mFadeLength * mFadeLength;
  mFarTransDist = mFarDist + mFadeLength;
  mFarTransDistSq = mFarTransDist * mFarTransDist;
}

void GeometryPageManager::setPagingTimes(Ogre::uint32 maxLoadInterval, Ogre::uint32 inactivePageLife) {
  mMaxCacheInterval = maxLoadInterval;
  mInactivePageLife = inactivePageLife;
}

// Only horizontal speed counts. A stationary camera waits the full interval, and an empty queue
// gives 0.
Ogre::uint32 GeometryPageManager::loadInterval(const Ogre::Vector3& camSpeed) const {
  const Ogre::Real speed = std::sqrt(camSpeed.x * camSpeed.x + camSpeed.z * camSpeed.z);
  if (speed == 0) return mMaxCacheInterval;
  if (mPendingList.empty()) return 0;
  // The faster the camera and the more pages wait, the shorter the wait;
  // capped before the conversion, so a crawling camera cannot overflow it.
  const Ogre::Real interval = (mMainGeom->getPageSize() * 0.8f) / (Ogre::Real(mPendingList.size()) * speed);
  return interval >= Ogre::Real(mMaxCacheInterval) ? mMaxCacheInterval : Ogre::uint32(interval);
}

void GeometryPageManager::update(Ogre::uint32 deltaTime, const Ogre::Vector3& camPos, const Ogre::Vector3& camSpeed,
                                 bool& pendingLoadAllowed, GeometryPageManager* prevManager) {
  const Ogre::Real pageSize = mMainGeom->getPageSize();
  // One extra page past the fade edge, so pages are loaded just before they are needed.
  const Ogre::Real loadRange = pageSize + mFarTransDist;
  const Ogre::Real loadRangeSq = loadRange * loadRange;
  auto distSqOf = [&](const GeometryPage* page) {
    const Ogre::Real dx = camPos.x - page->mCenterPoint.x, dz = camPos.z - page->mCenterPoint.z;
    return dx * dx + dz * dz;
  };

  // The load window, kept on the grid.
  int x1 = floorDiv(camPos.x - loadRange - mGridBounds.left, pageSize);
  int x2 = floorDiv(camPos.x + loadRange - mGridBounds.left, pageSize);
  int z1 = floorDiv(camPos.z - loadRange - mGridBounds.top, pageSize);
  int z2 = floorDiv(camPos.z + loadRange - mGridBounds.top, pageSize);
  // When the window touches either end of the grid, the grid shifts by the overrun. Example: 10
  // columns and x2 = 11 give a shift of 2. The test uses >= on the last column, so one spare
  // column stays ahead.
  if (!mScrollBuffer.empty()) {
    const int shiftX = x1 < 0 ? x1 : x2 >= mGeomGridX - 1 ? x2 - (mGeomGridX - 1) : 0;
    const int shiftZ = z1 < 0 ? z1 : z2 >= mGeomGridZ - 1 ? z2 - (mGeomGridZ - 1) : 0;
    if (shiftX != 0 || shiftZ != 0) {
      scrollGrid(shiftX, shiftZ);
      mGridBounds.left += shiftX * pageSize;
      mGridBounds.right += shiftX * pageSize;
      mGridBounds.top += shiftZ * pageSize;
      mGridBounds.bottom += shiftZ * pageSize;
      // After the scroll, the window's indices refer to the shifted grid.
      x1 -= shiftX;
      x2 -= shiftX;
      z1 -= shiftZ;
      z2 -= shiftZ;
    }
  } else {
    // A fixed grid never moves, so the window is clipped to it instead.
    x1 = std::max(x1, 0);
    z1 = std::max(z1, 0);
    x2 = std::min(x2, mGeomGridX - 1);
    z2 = std::min(z2, mGeomGridZ - 1);
  }

  // Pages in the window: near ones load now, the others wait their turn.
  for (int x = x1; x <= x2; ++x) {
    for (int z = z1; z <= z2; ++z) {
      GeometryPage* page = getGridPage(x, z);
      const Ogre::Real distSq = distSqOf(page);
      // The window is square, but loading uses the circle of load range.
      if (distSq > loadRangeSq) continue;
      // A loaded page seen in range has its idle time reset, so it does not time out.
      if (page->mLoaded) {
        page->mInactiveTime = 0;
      } else if (distSq >= mNearDistSq && distSq < mFarTransDistSq) {
        // Pages between the near distance and the fade edge load at once. Those nearer or in the
        // outer band wait in the queue. The page is removed from the queue in case it was queued
        // earlier.
        loadPage(page);
        addToLoaded(page);
        removeFromPending(page);
      } else if (!page->mPending) {
        mPendingList.push_back(page);
        page->mPending = true;
      }
    }
  }

  // One queued page, at a pace set by the camera's speed.
  mLoadInterval = loadInterval(camSpeed);
  mCacheTimer += deltaTime;
  // The flag is cleared after a load, so one flag allows at most one queued load.
  if (mCacheTimer >= mLoadInterval && pendingLoadAllowed) {
    while (!mPendingList.empty()) {
      GeometryPage* page = mPendingList.front();
      mPendingList.pop_front();
      page->mPending = false;
      // Queued pages the camera has since left behind are dropped without loading.
      if (distSqOf(page) <= loadRangeSq) {
        loadPage(page);
        addToLoaded(page);
        pendingLoadAllowed = false;
        break;
      }
    }
    // The timer restarts even when nothing was loaded.
    mCacheTimer = 0;
  }

  for (auto it = mLoadedList.begin(); it != mLoadedList.end();) {
    // The iterator advances before unloadAndForget can erase this node.
    GeometryPage* page = *it++;
    // Pages still in use get visibility updates. Timed-out pages unload unless pinned, and pinned
    // ones start a new idle period.
    if (page->mInactiveTime < mInactivePageLife) {
      updateLoadedPage(page, distSqOf(page), prevManager);
    } else if (!page->mKeepLoaded) {
      unloadAndForget(page);
    } else {
      page->mInactiveTime = 0;
    }
    page->mInactiveTime += deltaTime;
  }
}

// Decides fading and visibility from the squared distance between the camera and the page centre.
void GeometryPageManager::updateLoadedPage(GeometryPage* page, Ogre::Real distSq, GeometryPageManager* prevManager) {
  const Ogre::Real halfPage = mMainGeom->getPageSize() * 0.5f;
  bool visible = false;

  // How far the content reaches past the page square. Departs from minimum terms plus half a page, and from
  // contentBounds: overhang past the minimum sides would vanish in view, and a batch page's own box (its batch's)
  // covers what it holds now, where contentBounds keeps every entity it ever held.
  const Ogre::AxisAlignedBox& box = page->getBoundingBox();
  const Ogre::Real overlap = std::max({Ogre::Real(0), box.getMaximum().x - halfPage, box.getMaximum().z - halfPage,
                                       -box.getMinimum().x - halfPage, -box.getMinimum().z - halfPage});
  // Example: page 100 and box maximum x 70 give an overlap of 20 and a length of 120*1.414, about
  // 169.7.
  const Ogre::Real pageLength = (mMainGeom->getPageSize() + overlap) * 1.41421354f;
  const Ogre::Real pageLengthSq = pageLength * pageLength;

  if (distSq + pageLengthSq >= mNearDistSq && distSq - pageLengthSq < mFarTransDistSq) {
    bool fade = false;
    Ogre::Real visibleDist = 0, invisibleDist = 0;
    // Fading out at this level's far edge takes precedence over fading in from the nearer level.
    if (mFadeEnabled && distSq + pageLengthSq >= mFarDistSq) {
      // Fades out towards this level's far edge.
      visible = fade = true;
      visibleDist = mFarDist;
      invisibleDist = mFarTransDist;
    } else if (prevManager && prevManager->mFadeEnabled && distSq - pageLengthSq < prevManager->mFarTransDistSq) {
      // Fades in where the nearer level fades out.
      visible = fade = true;
      // Example: the nearer level has far 100 and transition 150, so this level fades in from 100
      // to 125.
      visibleDist = (prevManager->mFarTransDist - prevManager->mFarDist) * 0.5f + prevManager->mFarDist;
      invisibleDist = prevManager->mFarDist;
    }
    // setFade runs only when the fade state changes.
    if (fade != page->mFadeEnable) {
      page->setFade(fade, visibleDist, invisibleDist);
      page->mFadeEnable = fade;
    }
  }
  // Inside the near-to-far band the page shows even without fading.
  if (distSq >= mNearDistSq && distSq < mFarDistSq) visible = true;

  if (visible != page->mVisible) {
    page->setVisible(visible);
    page->mVisible = visible;
  }
  // Runs every frame for each page still in use, visible or not.
  page->update();
}

// The request covers the page's square, and its userData carries the loader's state from the
// previous load.
PageRequest GeometryPageManager::requestFor(const GeometryPage* page) const {
  const Ogre::Real half = mMainGeom->getPageSize() * 0.5f;
  PageRequest request;
  request.centerPoint = page->mCenterPoint;
  request.bounds = TBounds(page->mCenterPoint.x - half, page->mCenterPoint.z - half, page->mCenterPoint.x + half,
                           page->mCenterPoint.z + half);
  request.xIndex = page->mXIndex;
  request.zIndex = page->mZIndex;
  request.userData = page->mUserData;
  return request;
}

void GeometryPageManager::loadPage(GeometryPage* page) {
  PageLoader* loader = mMainGeom->getPageLoader();
  PageRequest request = requestFor(page);
  // A page marked stale still holds its old content and loader state, and these are dropped first.
  if (page->mNeedsUnload) {
    page->removeEntities();
    if (loader) loader->unloadPage(request);
    page->mUserData = nullptr;
    page->mNeedsUnload = false;
    page->clearBoundingBox();
  }
  page->setRegion(request.bounds.left, request.bounds.top, request.bounds.right, request.bounds.bottom);
  try {
    if (loader) {
      // The loader is pointed at this page before it loads.
      loader->mGeomPage = page;
      loader->loadPage(request);
    }
    // Stored so that the later unloadPage request returns it to the loader.
    page->mUserData = request.userData;
    page->build();
  } catch (...) {
    // What was queued goes before the next load, or that load would build it a second time.
    page->mNeedsUnload = true;
    throw;
  }
  // Reapplies the page's current visibility to the newly built content.
  page->setVisible(page->mVisible);
  page->mInactiveTime = 0;
  page->mLoaded = true;
  // Resetting the fade state makes the next updateLoadedPage call setFade again if the page needs
  // it.
  page->mFadeEnable = false;
}

// Leaves the lists alone; callers remove the page from the loaded list themselves.
void GeometryPageManager::unloadPage(GeometryPage* page) {
  PageRequest request = requestFor(page);
  page->removeEntities();
  if (PageLoader* loader = mMainGeom->getPageLoader()) loader->unloadPage(request);
  page->mUserData = nullptr;
  page->mNeedsUnload = false;
  page->clearBoundingBox();
  page->mInactiveTime = 0;
  page->mLoaded = false;
  page->mFadeEnable = false;
}

// The content is only hidden here; the next loadPage removes it.
void GeometryPageManager::markPageStale(GeometryPage* page) {
  page->mNeedsUnload = true;
  page->mLoaded = false;
  // Its old content must not show at its old place until it reloads.
  if (page->mVisible) {
    page->setVisible(false);
    page->mVisible = false;
  }
}

void GeometryPageManager::addToLoaded(GeometryPage* page) {
  mLoadedList.push_back(page);
  // The stored position lets removeFromLoaded erase the page without searching.
  page->mIter = std::prev(mLoadedList.end());
}

// The page must be in the loaded list; its stored position is used as it is.
void GeometryPageManager::removeFromLoaded(GeometryPage* page) { mLoadedList.erase(page->mIter); }

void GeometryPageManager::removeFromPending(GeometryPage* page) {
  if (!page->mPending) return;
  // Removal from the queue is a linear search.
  mPendingList.remove(page);
  page->mPending = false;
}

void GeometryPageManager::unloadAndForget(GeometryPage* page) {
  unloadPage(page);
  removeFromLoaded(page);
}

// Moves the page's position and indices only; its content is untouched.
void GeometryPageManager::recyclePage(GeometryPage* page, Ogre::Real dx, Ogre::Real dz, int di, int dj) {
  page->mCenterPoint.x += dx;
  page->mCenterPoint.z += dz;
  page->mXIndex += di;
  page->mZIndex += dj;
}

void GeometryPageManager::scrollGrid(int shiftX, int shiftZ) {
  const Ogre::Real pageSize = mMainGeom->getPageSize();
  const int nx = mGeomGridX, nz = mGeomGridZ;
  auto leaveLoaded = [this](GeometryPage* page) {
    if (!page->mLoaded) return;
    page->mKeepLoaded = false;
    markPageStale(page);
    removeFromLoaded(page);
  };

  // A shift larger than the grid: loaded pages unload now, and every page moves by the shift.
  if (shiftX < -nx || shiftX > nx || shiftZ < -nz || shiftZ > nz) {
    // A jump past the whole grid: every page moves in place.
    for (GeometryPage* page : mGeomGrid) {
      if (page->mLoaded) {
        page->mKeepLoaded = false;
        unloadAndForget(page);
      }
      recyclePage(page, shiftX * pageSize, shiftZ * pageSize, shiftX, shiftZ);
    }
    return;
  }

  // Along x: the trailing columns go round to the leading side.
  if (shiftX != 0) {
    const int n = std::abs(shiftX);
    for (int z = 0; z < nz; ++z) {
      if (shiftX > 0) {
        // Example: 10 columns and a shift of 3. Columns 0–2 are saved, 3–9 move to 0–6, and the
        // saved pages go to 7–9, moved ten pages ahead.
        for (int i = 0; i < n; ++i) mScrollBuffer[i] = getGridPage(i, z);
        for (int x = n; x < nx; ++x) setGridPage(x - n, z, getGridPage(x, z));
        for (int i = 0; i < n; ++i) {
          // A page that wraps round is marked stale rather than unloaded, so its old content goes
          // on its next load.
          leaveLoaded(mScrollBuffer[i]);
          recyclePage(mScrollBuffer[i], nx * pageSize, 0, nx, 0);
          setGridPage(nx - n + i, z, mScrollBuffer[i]);
        }
      } else {
        for (int i = 0; i < n; ++i) mScrollBuffer[i] = getGridPage(nx - n + i, z);
        for (int x = nx - 1; x >= n; --x) setGridPage(x, z, getGridPage(x - n, z));
        for (int i = 0; i < n; ++i) {
          leaveLoaded(mScrollBuffer[i]);
          recyclePage(mScrollBuffer[i], -nx * pageSize, 0, -nx, 0);
          setGridPage(i, z, mScrollBuffer[i]);
        }
      }
    }
  }
  // Then along z.
  if (shiftZ != 0) {
    const int n = std::abs(shiftZ);
    for (int x = 0; x < nx; ++x) {
      if (shiftZ > 0) {
        for (int i = 0; i < n; ++i) mScrollBuffer[i] = getGridPage(x, i);
        for (int z = n; z < nz; ++z) setGridPage(x, z - n, getGridPage(x, z));
        for (int i = 0; i < n; ++i) {
          leaveLoaded(mScrollBuffer[i]);
          recyclePage(mScrollBuffer[i], 0, nz * pageSize, 0, nz);
          setGridPage(x, nz - n + i, mScrollBuffer[i]);
        }
      } else {
        for (int i = 0; i < n; ++i) mScrollBuffer[i] = getGridPage(x, nz - n + i);
        for (int z = nz - 1; z >= n; --z) setGridPage(x, z, getGridPage(x, z - n));
        for (int i = 0; i < n; ++i) {
          leaveLoaded(mScrollBuffer[i]);
          recyclePage(mScrollBuffer[i], 0, -nz * pageSize, 0, -nz);
          setGridPage(x, i, mScrollBuffer[i]);
        }
      }
    }
  }
}

// Cells are found by the page size, as the load window finds them. Departs from scaling by the grid's share of the
// bounds: bounds the page size does not divide hold whole pages past their edge, so that scale misses the pages.
GeometryPageManager::CellRange GeometryPageManager::cellsOf(Ogre::Real left, Ogre::Real top, Ogre::Real right,
                                                            Ogre::Real bottom) const {
  const Ogre::Real pageSize = mMainGeom->getPageSize();
  // Clamped, so coordinates off the grid map to its edge cells.
  auto column = [&](Ogre::Real x) { return std::clamp(floorDiv(x - mGridBounds.left, pageSize), 0, mGeomGridX - 1); };
  auto row = [&](Ogre::Real z) { return std::clamp(floorDiv(z - mGridBounds.top, pageSize), 0, mGeomGridZ - 1); };
  return {column(left), row(top), column(right), row(bottom)};
}

void GeometryPageManager::reloadAllPages() {
  // Each page unloads and leaves the list; update loads it again once it is back in the window.
  for (GeometryPage* page : mLoadedList) unloadPage(page);
  mLoadedList.clear();
}

void GeometryPageManager::reloadPageAt(const Ogre::Vector3& point) {
  // By the page size, as cellsOf.
  const float fx = floorQuotient(point.x - mGridBounds.left, mMainGeom->getPageSize());
  const float fz = floorQuotient(point.z - mGridBounds.top, mMainGeom->getPageSize());
  // Tested as floats: a point far outside (or NaN) never becomes a cell.
  if (!(fx >= 0 && fx < mGeomGridX && fz >= 0 && fz < mGeomGridZ)) return;
  GeometryPage* page = getGridPage(int(fx), int(fz));
  if (page->mLoaded) unloadAndForget(page);
}

void GeometryPageManager::reloadPagesInRadius(const Ogre::Vector3& point, Ogre::Real radius) {
  const CellRange r = cellsOf(point.x - radius, point.z - radius, point.x + radius, point.z + radius);
  for (int x = r.x1; x <= r.x2; ++x) {
    for (int z = r.z1; z <= r.z2; ++z) {
      GeometryPage* page = getGridPage(x, z);
      // The test uses the page centre, so a page the circle touches but whose centre lies outside
      // is kept.
      const Ogre::Real dx = point.x - page->mCenterPoint.x, dz = point.z - page->mCenterPoint.z;
      if (page->mLoaded && dx * dx + dz * dz <= radius * radius) unloadAndForget(page);
    }
  }
}

void GeometryPageManager::reloadPagesInRect(const TBounds& area) {
  const CellRange r = cellsOf(area.left, area.top, area.right, area.bottom);
  for (int x = r.x1; x <= r.x2; ++x)
    for (int z = r.z1; z <= r.z2; ++z)
      if (GeometryPage* page = getGridPage(x, z); page->mLoaded) unloadAndForget(page);
}

void GeometryPageManager::preloadRect(const TBounds& area) {
  // Widened by the far distance on every side, so everything visible from the area is loaded now
  // and pinned.
  const CellRange r =
      cellsOf(area.left - mFarDist, area.top - mFarDist, area.right + mFarDist, area.bottom + mFarDist);
  for (int x = r.x1; x <= r.x2; ++x) {
    for (int z = r.z1; z <= r.z2; ++z) {
      GeometryPage* page = getGridPage(x, z);
      if (!page->mLoaded) {
        loadPage(page);
        addToLoaded(page);
        removeFromPending(page);
      }
      page->mKeepLoaded = true;
    }
  }
}

void GeometryPageManager::keepAllPagesLoaded() {
  // Pinned pages never time out; scrolling unpins the pages it moves.
  for (GeometryPage* page : mGeomGrid) page->mKeepLoaded = true;
}

}  // namespace Verdure
