var Q: Variant;
procedure Fill(Sender: TfrxComponent);
begin
  with Memo1, Memo1.Font do
  begin
    Text := 'x';
    Lines.Add('y');
    Size := 12;
  end;
end;
begin
  Q := 1;
  with qPda do begin SQL.Add('select 1'); Close; Open; end;
  with Memo1 do Q := Q + 1;
  Fill(Memo1);
end.
