var V: Variant; D: TDateTime;
procedure MasterData1OnBeforePrint(Sender: TfrxComponent);
begin
  TfrxMemoView(Sender).Text := 'x';
  TComponent(Sender).Visible := TObject(Memo1) <> nil;
  D := TDateTime(2.5) + TDate(1);
  Memo1.Font.Size := 1e10;
  Memo1.Font.Height := -2147483647 - 1;
  V := Tan(1);
end;
begin
  V := tfrxmemoview(Memo1);
end.
