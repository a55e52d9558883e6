procedure DialogPage1OnShow(Sender: TfrxComponent);
begin
  eddtinicial.Date := Date;
  eddtfinal.Date := Date;
end;

procedure BitBtn1OnClick(Sender: TfrxComponent);
begin
  qPda.Close;
  qPda.SQL.Clear;
  qPda.SQL.Add('select * from pda where idpda between :codinicial and :codfinal ');
  qPda.ParamByName('codinicial').AsString := edcodinicial.Text;
  qPda.ParamByName('codfinal').AsString := edcodfinal.Text;
  qPda.Open;
end;

begin

end.
