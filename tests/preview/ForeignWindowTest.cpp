/*
 * Tests TForeignWindow, which follows a window by id over its own display connection, against the
 * private Xvfb that the fixture starts for each test. A separate TOwner connection plays the other
 * program: it creates, maps, unmaps and destroys windows, and it waits for a round trip after each
 * request, so the server has acted before TForeignWindow is queried. The tests cover position,
 * size and visibility, hiding through an ancestor, destruction of the window or of an ancestor,
 * ids that name no window, reuse of an id, and a display that cannot be reached.
 */
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdlib>

#include "ForeignWindow.h"
#include "PrivateXServer.h"

namespace {

// The foreign program: a client of its own that makes, maps, unmaps and destroys windows.
class TOwner {
 public:
  explicit TOwner(const std::string& DisplayName) {
    Link = xcb_connect(DisplayName.c_str(), nullptr);
    // Root of the first screen; Make uses it as the parent when it is given 0.
    Root = xcb_setup_roots_iterator(xcb_get_setup(Link)).data->root;
  }
  ~TOwner() { xcb_disconnect(Link); }
  TOwner(const TOwner&) = delete;
  TOwner& operator=(const TOwner&) = delete;

  xcb_window_t Make(xcb_window_t Parent, int16_t X, int16_t Y, uint16_t W, uint16_t H) {
    const xcb_window_t Id = xcb_generate_id(Link);
    // A Parent of 0 means the root window. The window has border width 0, inherits depth and
    // visual from its parent, and sets no attribute values.
    xcb_create_window(Link, XCB_COPY_FROM_PARENT, Id, Parent ? Parent : Root, X, Y, W, H, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_map_window(Link, Id);
    // Syncing before returning means the window already exists and is mapped when the caller
    // builds a TForeignWindow on its id.
    Sync();
    return Id;
  }
  void Unmap(xcb_window_t Id) { xcb_unmap_window(Link, Id), Sync(); }
  void Map(xcb_window_t Id) { xcb_map_window(Link, Id), Sync(); }
  void Destroy(xcb_window_t Id) { xcb_destroy_window(Link, Id), Sync(); }
  // Waits until the server has carried out every request sent so far.
  void Sync() { std::free(xcb_get_input_focus_reply(Link, xcb_get_input_focus(Link), nullptr)); }

  xcb_connection_t* Link;
  xcb_window_t Root;
};

class ForeignWindowTest : public ::testing::Test {
 protected:
  // TPrivateXServer's constructor starts Xvfb; an empty name means the server never reported a
  // display, and the assertion stops the test before any connection is tried.
  void SetUp() override { ASSERT_FALSE(Server.DisplayName().empty()) << "Xvfb did not start"; }
  TPrivateXServer Server;
};

TEST_F(ForeignWindowTest, ReadsExistenceSizeAndVisibility) {
  TOwner Owner(Server.DisplayName());
  const xcb_window_t Box = Owner.Make(0, 10, 20, 152, 112);
  TForeignWindow Window(Box, Server.DisplayName().c_str());
  EXPECT_TRUE(Window.Exists());
  EXPECT_TRUE(Window.Viewable());
  EXPECT_FALSE(Window.Destroyed());
  // A top-level window reports the same x, y, width and height that Make was given: 10, 20, 152
  // and 112.
  EXPECT_EQ(Window.Geometry(), (TForeignGeometry{10, 20, 152, 112}));
  Owner.Unmap(Box);
  EXPECT_FALSE(Window.Viewable());
  // Unmapping is not destruction: Viewable turns false while Exists stays true.
  EXPECT_TRUE(Window.Exists());
  Owner.Map(Box);
  EXPECT_TRUE(Window.Viewable());
}

TEST_F(ForeignWindowTest, AnUnmappedAncestorHidesTheWindow) {
  TOwner Owner(Server.DisplayName());
  const xcb_window_t Dialog = Owner.Make(0, 0, 0, 300, 200);
  const xcb_window_t Frame = Owner.Make(Dialog, 5, 5, 200, 150);
  const xcb_window_t Box = Owner.Make(Frame, 7, 9, 100, 80);
  TForeignWindow Window(Box, Server.DisplayName().c_str());
  ASSERT_TRUE(Window.Viewable());
  // Box and Frame stay mapped, yet unmapping the top-level Dialog makes Box not viewable.
  Owner.Unmap(Dialog);
  EXPECT_FALSE(Window.Viewable());
  EXPECT_TRUE(Window.Exists());
  Owner.Map(Dialog);
  EXPECT_TRUE(Window.Viewable());
  // An unmapped middle ancestor hides Box just as the top-level one does.
  Owner.Unmap(Frame);
  EXPECT_FALSE(Window.Viewable());
}

// Every query after the window went, including one on an ancestor's destruction, answers
// "gone" and the process lives on.
TEST_F(ForeignWindowTest, SurvivesTheWindowVanishing) {
  TOwner Owner(Server.DisplayName());
  const xcb_window_t Dialog = Owner.Make(0, 0, 0, 300, 200);
  const xcb_window_t Box = Owner.Make(Dialog, 0, 0, 100, 80);
  TForeignWindow Window(Box, Server.DisplayName().c_str());
  ASSERT_TRUE(Window.Exists());
  // Destroying Dialog destroys its child Box as well, so every query below sees Box gone although
  // Box itself was never destroyed directly.
  Owner.Destroy(Dialog);
  EXPECT_FALSE(Window.Viewable());
  EXPECT_FALSE(Window.Exists());
  EXPECT_TRUE(Window.Destroyed());
  EXPECT_EQ(Window.Geometry(), std::nullopt);
}

TEST_F(ForeignWindowTest, IdsThatNameNoWindow) {
  TOwner Owner(Server.DisplayName());
  const xcb_window_t Gone = Owner.Make(0, 0, 0, 10, 10);
  Owner.Destroy(Gone);
  // The ids are 0, 1, a freshly destroyed id and two 32-bit extremes; each one must read as gone
  // rather than fail.
  const uint32_t Ids[] = {0, 1, Gone, 0x7fffffff, 0xffffffff};
  for (const uint32_t Id : Ids) {
    TForeignWindow Window(Id, Server.DisplayName().c_str());
    EXPECT_FALSE(Window.Exists()) << Id;
    EXPECT_FALSE(Window.Viewable()) << Id;
    EXPECT_TRUE(Window.Destroyed()) << Id;
    EXPECT_EQ(Window.Geometry(), std::nullopt) << Id;
  }
}

// The destroy notice is remembered: an id the server reuses does not bring the window back.
TEST_F(ForeignWindowTest, StaysGoneWhenTheIdIsReused) {
  TOwner Owner(Server.DisplayName());
  const xcb_window_t Box = Owner.Make(0, 0, 0, 50, 50);
  TForeignWindow Window(Box, Server.DisplayName().c_str());
  ASSERT_TRUE(Window.Exists());
  Owner.Destroy(Box);
  // Creates a new window directly under the freed id Box through the owner's connection, so the
  // server again has a live window with that id.
  xcb_create_window(Owner.Link, XCB_COPY_FROM_PARENT, Box, Owner.Root, 0, 0, 60, 60, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                    XCB_COPY_FROM_PARENT, 0, nullptr);
  Owner.Map(Box);
  // Still false, although the server now answers for this id.
  EXPECT_FALSE(Window.Exists());
  EXPECT_TRUE(Window.Destroyed());
}

TEST(ForeignWindow, WithoutADisplayEverythingIsGone) {
  // No fixture runs here, so no private server starts; the test relies on nothing listening on
  // ":97", and every query answers as for a destroyed window.
  TForeignWindow Window(0x200001, ":97");
  EXPECT_FALSE(Window.Exists());
  EXPECT_FALSE(Window.Viewable());
  EXPECT_TRUE(Window.Destroyed());
  EXPECT_EQ(Window.Geometry(), std::nullopt);
}

}  // namespace
