// The main window: about box, web pages and clipboard capture.
#include "MainFrame.h"

// Not built yet: the issue of this concern fills these in.
void MainFrame::OnAboutClick(wxCommandEvent& /*event*/) {}
void MainFrame::OnVisitHomepageClick(wxCommandEvent& /*event*/) {}
void MainFrame::OnSendFeedbackClick(wxCommandEvent& /*event*/) {}
void MainFrame::OnSubscribeClick(wxCommandEvent& /*event*/) {}
void MainFrame::OnFacebookClick(wxCommandEvent& /*event*/) {}
void MainFrame::OnDonationClick(wxCommandEvent& /*event*/) {}
void MainFrame::OnCaptureClipboardClick(wxCommandEvent& /*event*/) {}
