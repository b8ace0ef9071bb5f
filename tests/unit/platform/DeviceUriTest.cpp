// How queues' device URIs read as connections, and how a connection path
// becomes a device URI again.

#include <gtest/gtest.h>

#include "platform/cups/DeviceUri.h"

namespace velloran {
namespace {

std::string PathOf(std::string_view uri) {
  auto t = ParseNetworkDevice(uri);
  return t ? ConnectionPathOf(*t) : "(local)";
}

TEST(DeviceUri, ServerQueuesReadAsConnections) {
  EXPECT_EQ(PathOf("ipp://PRN01/printers/Laser3"), "\\\\PRN01\\Laser3");
  EXPECT_EQ(PathOf("ipps://prn01.corp.example:8443/printers/Laser3/"),
            "\\\\prn01.corp.example\\Laser3");
  EXPECT_EQ(PathOf("IPP://127.0.0.2:8631/printers/Q?waitjob=false"), "\\\\127.0.0.2\\Q");
  EXPECT_EQ(PathOf("http://srv/printers/Q"), "\\\\srv\\Q");
  EXPECT_EQ(PathOf("https://[fd00::1]:631/printers/Q"), "\\\\[fd00::1]\\Q");
  EXPECT_EQ(PathOf("smb://SRV/Laser"), "\\\\SRV\\Laser");
  EXPECT_EQ(PathOf("smb://WORKGROUP/SRV/Laser"), "\\\\SRV\\Laser");
  // Percent-encoding is undone for the share.
  EXPECT_EQ(PathOf("ipp://srv/printers/Floor%202%20Color"), "\\\\srv\\Floor 2 Color");
}

TEST(DeviceUri, CredentialsNeverReachTheConnectionName) {
  auto t = ParseNetworkDevice("smb://jane:s3cret@CORP/SRV/Laser");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->Workgroup, "CORP");
  EXPECT_EQ(ConnectionPathOf(*t), "\\\\SRV\\Laser");
  EXPECT_EQ(DeviceUriOf(*t).find("s3cret"), std::string::npos);
  EXPECT_EQ(PathOf("ipp://user:pw@srv:631/printers/Q"), "\\\\srv\\Q");
  // The host follows the last "@": user names and passwords may hold one.
  EXPECT_EQ(PathOf("ipp://jane@corp.example:p@ss@srv:631/printers/Q"), "\\\\srv\\Q");
  EXPECT_EQ(PathOf("smb://jane@corp.example:s3cret@CORP/SRV/Laser"), "\\\\SRV\\Laser");
}

TEST(DeviceUri, EverythingElseIsALocalPrinter) {
  for (const char* uri : {"usb://HP/LaserJet?serial=1",
                          "file:///dev/null",
                          "ipp://printer.local/ipp/print",
                          "ipp://srv/printers/",
                          "ipp://srv/printers",
                          "ipp://srv/classes/All",
                          "ipp://srv/printers/a/b",
                          "ipp:///printers/Q",
                          "ipp://srv:0/printers/Q",
                          "ipp://srv:99999/printers/Q",
                          "ipp://srv:x/printers/Q",
                          "ipp://sr/v/printers/Q",
                          "socket://10.0.0.5:9100",
                          "smb://SRV",
                          "smb://A/B/C/D",
                          "ipp://srv/printers/bad%2",
                          "ipp://srv/printers/back%5Cslash",
                          "ipp://srv/printers/nl%0A",
                          "lpd://srv/queue",
                          "",
                          "ipp",
                          "://x"})
    EXPECT_FALSE(ParseNetworkDevice(uri)) << uri;
}

TEST(DeviceUri, ConnectionPathsSplitOnlyWhenTheyCanStandInAUri) {
  auto parts = SplitConnectionPath("\\\\NEW01\\Floor 2");
  ASSERT_TRUE(parts);
  EXPECT_EQ(parts->first, "NEW01");
  EXPECT_EQ(parts->second, "Floor 2");
  // A server name is where a URI's authority ends: nothing that could
  // smuggle in a port, a user or another path.
  for (const char* path : {"\\\\SRV", "\\\\\\Q", "\\\\SRV\\", "\\SRV\\Q", "SRV\\Q", "\\\\SRV\\a\\b",
                           "\\\\evil@host\\Q", "\\\\host:99\\Q", "\\\\host/x\\Q", "\\\\a?b\\Q",
                           "\\\\Error in To Server Name\\Q"})
    EXPECT_FALSE(SplitConnectionPath(path)) << path;
}

TEST(DeviceUri, AReplacementKeepsTheSchemePortAndOptionsOfTheQueueItReplaces) {
  auto old = ParseNetworkDevice("ipps://OLD:8443/printers/Acct?waitjob=false");
  ASSERT_TRUE(old);
  auto next = TargetForConnection("\\\\NEW\\Accounting Dept", &*old);
  ASSERT_TRUE(next);
  EXPECT_EQ(DeviceUriOf(*next), "ipps://NEW:8443/printers/Accounting%20Dept?waitjob=false");
  IppAddress ask = IppAddressOf(*next);
  EXPECT_EQ(ask.PrinterUri, "ipps://NEW:8443/printers/Accounting%20Dept");
  EXPECT_EQ(ask.Resource, "/printers/Accounting%20Dept");

  // A new connection is plain IPP on the standard port.
  auto fresh = TargetForConnection("\\\\NEW\\Q", nullptr);
  ASSERT_TRUE(fresh);
  EXPECT_EQ(DeviceUriOf(*fresh), "ipp://NEW/printers/Q");
  EXPECT_EQ(IppAddressOf(*fresh).PrinterUri, "ipp://NEW:631/printers/Q");
  EXPECT_EQ(DeviceUriOf(*TargetForConnection("\\\\NEW\\Q", nullptr, 8631)),
            "ipp://NEW:8631/printers/Q");
  EXPECT_EQ(IppAddressOf(*ParseNetworkDevice("https://S/printers/Q")).PrinterUri,
            "ipps://S:443/printers/Q");
  EXPECT_EQ(IppAddressOf(*ParseNetworkDevice("http://S/printers/Q")).PrinterUri,
            "ipp://S:80/printers/Q");

  auto smb = ParseNetworkDevice("smb://CORP/OLD/Laser");
  EXPECT_EQ(DeviceUriOf(*TargetForConnection("\\\\NEW\\Laser", &*smb)), "smb://CORP/NEW/Laser");
}

TEST(DeviceUri, ParsingWhatWasBuiltGivesTheSameTarget) {
  for (const char* path :
       {"\\\\srv\\Q", "\\\\srv\\Floor 2/3 #1", "\\\\[::1]\\Q", "\\\\a.b-c_d\\Ünïcode"}) {
    auto t = TargetForConnection(path, nullptr);
    ASSERT_TRUE(t) << path;
    auto back = ParseNetworkDevice(DeviceUriOf(*t));
    ASSERT_TRUE(back) << path;
    EXPECT_EQ(*back, *t);
    EXPECT_EQ(ConnectionPathOf(*back), path);
  }
}

TEST(DeviceUri, QueueNamesLoseWhatAQueueNameCannotHold) {
  EXPECT_EQ(QueueNameFor("Floor 2/Color #1"), "Floor_2_Color__1");
  EXPECT_EQ(QueueNameFor("Laser3"), "Laser3");
  EXPECT_EQ(QueueNameFor(std::string(200, 'x')).size(), 127u);
}

}  // namespace
}  // namespace velloran
